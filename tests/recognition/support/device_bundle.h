#pragma once

#include "qn/platform/virtual/temporary_device_root.h"

#include <opencv2/core/mat.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {

// The templates of one archive key, in archive order.
using KeyTemplates = std::pair<std::string, std::vector<cv::Mat>>;

// A temporary device with the system's resource bundle, empty at first,
// which the device singleton serves resources from while this lives.
class DeviceBundle {
public:
    static constexpr const char* kPath = "/Library/Application Support/QNVarnholt.bundle";

    DeviceBundle();
    ~DeviceBundle();

    // Host path of a file in the bundle.
    std::filesystem::path file(const std::string& name) const;
    // Draws the templates as PNG pictures named by key into a scratch
    // folder and has qn-archive build the bundle's "tos.json" from them.
    void install_archive(const std::vector<KeyTemplates>& templates) const;

private:
    platform::simulated::TemporaryDeviceRoot root_;
};

} // namespace qn::test
