#include "emulator/loaded-library.h"

#include "qn/platform/device_files.h"
#include "qn/platform/services.h"
#include "qn/platform/system_log.h"

#include <dlfcn.h>

namespace qn::emulator {

std::unique_ptr<LoadedLibrary> LoadedLibrary::open(const std::string& device_path, Lifetime lifetime) {
    std::string error;
    const auto host = platform::walked_host_path(device_path, error);
    const int stays = lifetime == Lifetime::process ? RTLD_NODELETE : 0;
    void* handle = host ? ::dlopen(host->c_str(), RTLD_NOW | RTLD_LOCAL | stays) : nullptr;
    if (!handle) {
        platform::system_log().report(std::string("cannot load ") + device_path + ": " +
                                      (host ? std::string(::dlerror()) : error));
        return nullptr;
    }
    return std::unique_ptr<LoadedLibrary>(new LoadedLibrary(handle));
}

LoadedLibrary::~LoadedLibrary() {
    ::dlclose(handle_);
}

bool LoadedLibrary::is_mapped(const std::string& device_path) {
    std::string error;
    const auto host = platform::walked_host_path(device_path, error);
    void* handle = host ? ::dlopen(host->c_str(), RTLD_NOW | RTLD_NOLOAD) : nullptr;
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

} // namespace qn::emulator
