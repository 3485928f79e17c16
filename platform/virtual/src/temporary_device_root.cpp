#include "qn/platform/virtual/temporary_device_root.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace qn::platform::simulated {
namespace {

std::filesystem::path make_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qn-device-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary device root");
    return pattern;
}

} // namespace

TemporaryDeviceRoot::TemporaryDeviceRoot() : folder_(make_folder()), installed_(folder_) {}

TemporaryDeviceRoot::~TemporaryDeviceRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::filesystem::path TemporaryDeviceRoot::host(std::string_view device_path) const {
    return folder_ / std::filesystem::path(device_path).relative_path();
}

} // namespace qn::platform::simulated
