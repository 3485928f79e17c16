#pragma once

#include "qn/platform/ui/window_server.h"

namespace qn::platform::linux_host {

// This host has no screen of the device: windows are drawn and dropped.
class HostWindowServer final : public ui::WindowServer {
public:
    std::unique_ptr<ui::WindowSurface> attach(ui::Window& window) override;
};

} // namespace qn::platform::linux_host
