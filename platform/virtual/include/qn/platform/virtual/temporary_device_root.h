#pragma once

#include "qn/platform/device_files.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qn::platform::simulated {

// A fresh, empty folder "qn-device-XXXXXX" in the host's temporary folder
// ($TMPDIR, else /tmp); nothing when it cannot be made, `error` then
// naming the folder and why.
std::optional<std::filesystem::path> make_temporary_folder(std::string& error);
// Removes such a folder with everything in it, following no link inside.
bool remove_temporary_folder(const std::filesystem::path& folder, std::string& error);

// A fresh, empty host folder installed as the device root while it lives;
// removed with everything in it afterwards. Throws std::runtime_error,
// saying why, when the folder cannot be made.
class TemporaryDeviceRoot {
public:
    TemporaryDeviceRoot();
    ~TemporaryDeviceRoot();
    TemporaryDeviceRoot(const TemporaryDeviceRoot&) = delete;
    TemporaryDeviceRoot& operator=(const TemporaryDeviceRoot&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // The host path of a device path under this root.
    std::filesystem::path host(std::string_view device_path) const;

private:
    std::filesystem::path folder_;
    ScopedDeviceRoot installed_;
};

} // namespace qn::platform::simulated
