#pragma once

#include "qn/platform/device_files.h"

#include <filesystem>
#include <string_view>

namespace qn::platform::simulated {

// A fresh, empty host folder installed as the device root while it lives;
// removed with everything in it afterwards.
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
