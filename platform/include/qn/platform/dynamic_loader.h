#pragma once

#include <string>

namespace qn::platform {

class LAActivator;

// The dynamic loader of the running process.
class DynamicLoader {
public:
    virtual ~DynamicLoader() = default;
    // Loads the library at a device path, binding lazily; false when it cannot.
    virtual bool open(const std::string& path) = 0;
    // The gesture-dispatch library's shared registry ("LAActivator"), once
    // that library is loaded; null while its class is absent.
    virtual LAActivator* activator() = 0;
};

} // namespace qn::platform
