#include "emulator/loaded-library.h"

#include "qn/platform/device_files.h"
#include "qn/platform/services.h"
#include "qn/platform/system_log.h"

#include <dlfcn.h>

namespace qn::emulator {

std::unique_ptr<LoadedLibrary> LoadedLibrary::open(const std::string& device_path, Lifetime lifetime) {
    const auto host = platform::host_path(device_path);
    if (!host) return nullptr;
    const int stays = lifetime == Lifetime::process ? RTLD_NODELETE : 0;
    void* handle = ::dlopen(host->c_str(), RTLD_NOW | RTLD_LOCAL | stays);
    if (!handle) {
        platform::system_log().report(std::string("cannot load ") + device_path + ": " + ::dlerror());
        return nullptr;
    }
    return std::unique_ptr<LoadedLibrary>(new LoadedLibrary(handle));
}

LoadedLibrary::~LoadedLibrary() {
    ::dlclose(handle_);
}

bool LoadedLibrary::is_mapped(const std::string& device_path) {
    const auto host = platform::host_path(device_path);
    void* handle = host ? ::dlopen(host->c_str(), RTLD_NOW | RTLD_NOLOAD) : nullptr;
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

} // namespace qn::emulator
