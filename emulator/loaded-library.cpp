/*
 * Loads a device library through the platform loader and wraps its handle, so that destroying the
 * wrapper calls dlclose; when loading fails, the reason is logged and null is returned. is_mapped
 * checks for a library without loading it.
 */
#include "emulator/loaded-library.h"

#include "qn/platform/device_library.h"
#include "qn/platform/services.h"
#include "qn/platform/system_log.h"

#include <dlfcn.h>

namespace qn::emulator {

std::unique_ptr<LoadedLibrary> LoadedLibrary::open(const std::string& device_path, Lifetime lifetime) {
    std::string error;
    // RTLD_NODELETE keeps a process-lifetime library mapped even after the destructor's dlclose.
    const int stays = lifetime == Lifetime::process ? RTLD_NODELETE : 0;
    void* handle = platform::open_device_library(device_path, RTLD_NOW | RTLD_LOCAL | stays, error);
    if (!handle) {
        platform::system_log().report("cannot load " + device_path + ": " + error);
        return nullptr;
    }
    return std::unique_ptr<LoadedLibrary>(new LoadedLibrary(handle));
}

LoadedLibrary::~LoadedLibrary() {
    ::dlclose(handle_);
}

bool LoadedLibrary::is_mapped(const std::string& device_path) {
    std::string error;
    void* handle = platform::open_device_library(device_path, RTLD_NOW | RTLD_NOLOAD, error);
    // A successful RTLD_NOLOAD open still adds a reference, so it is closed at once to leave the
    // mapping as it was.
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

} // namespace qn::emulator
