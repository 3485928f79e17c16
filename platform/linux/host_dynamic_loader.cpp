#include "host_dynamic_loader.h"

#include "qn/platform/device_files.h"

#include <dlfcn.h>

namespace qn::platform::linux_host {

bool HostDynamicLoader::open(const std::string& path) {
    std::string error;
    const auto host = walked_host_path(path, error);
    // Loaded libraries stay for the life of the process.
    return host && ::dlopen(host->c_str(), RTLD_LAZY | RTLD_LOCAL) != nullptr;
}

} // namespace qn::platform::linux_host
