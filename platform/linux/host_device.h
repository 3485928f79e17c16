#pragma once

#include "qn/platform/device.h"

namespace qn::platform::linux_host {

// This machine seen as the device: its kernel's version and machine name,
// never locked, no home screen and so no front application, no screen to
// capture and no URL handlers.
class HostDevice final : public Device {
public:
    std::string system_version() override;
    std::string model() override;
    std::string main_bundle_path() override;
    std::vector<std::string> preferred_languages() override;

    bool is_locked() override { return false; }
    std::optional<FrontApplication> front_application() override { return std::nullopt; }
    int front_application_orientation() override { return 1; }
    void set_status_bar_orientation(int) override {}
    void set_device_orientation(int) override {}
    void keep_awake() override {}

    Screen screen() override { return {}; }
    cv::Mat screenshot() override { return {}; }

    bool can_open_url(const std::string&) override { return false; }
    void open_url(const std::string&) override {}
};

} // namespace qn::platform::linux_host
