#pragma once

#include <memory>
#include <string>

namespace qn::emulator {

// A library of the device mapped into this host process by its device
// path, as the device's dynamic loader maps it into one of its processes:
// its constructors run when it is opened, and unless it stays, its
// destructors run and it is unmapped when this goes.
class LoadedLibrary {
public:
    enum class Lifetime { until_released, process };

    // Null, with the reason reported to the system log, when it cannot be loaded.
    static std::unique_ptr<LoadedLibrary> open(const std::string& device_path, Lifetime lifetime);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Whether the host file behind `device_path` is mapped now.
    static bool is_mapped(const std::string& device_path);

private:
    explicit LoadedLibrary(void* handle) : handle_(handle) {}
    void* handle_;
};

} // namespace qn::emulator
