#include "host_dynamic_loader.h"

#include "qn/platform/device_library.h"

#include <dlfcn.h>

namespace qn::platform::linux_host {

bool HostDynamicLoader::open(const std::string& path) {
    std::string error;
    // Loaded libraries stay for the life of the process.
    return open_device_library(path, RTLD_LAZY | RTLD_LOCAL, error) != nullptr;
}

} // namespace qn::platform::linux_host
