#pragma once

#include "qn/platform/dynamic_loader.h"

namespace qn::platform::linux_host {

// dlopen(3) on the host file behind a device path; no gesture-dispatch
// library exists on this host.
class HostDynamicLoader final : public DynamicLoader {
public:
    bool open(const std::string& path) override;
    LAActivator* activator() override { return nullptr; }
};

} // namespace qn::platform::linux_host
