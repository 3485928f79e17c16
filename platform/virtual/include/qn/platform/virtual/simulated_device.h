#pragma once

#include "qn/platform/device.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qn::platform::simulated {

// A device whose state the test or the emulated device sets; it records
// what the system asked of it.
class SimulatedDevice final : public Device {
public:
    struct Application {
        int pid = 0;
        std::string bundle_identifier;
        std::string data_container_path;
    };

    struct State {
        std::string system_version = "9.3.2";
        std::string model = "iPhone7,2";
        std::string main_bundle_path = "/System/Library/CoreServices/SpringBoard.app";
        std::vector<std::string> preferred_languages{"en"};
        bool locked = false;
        std::optional<Application> front;
        int front_orientation = 1;
        Screen screen{375, 667, 2, 1334};
        // CV_8UC4, R G B X; the screenshot is a copy of it.
        cv::Mat screen_image;
        std::vector<std::string> url_schemes{"http", "https"};
        // Every query raises a platform exception, as a broken private
        // object of the device would.
        bool failing = false;

        // Recorded.
        int status_bar_orientation = 1;
        int device_orientation = 1;
        int keep_awake_count = 0;
        std::vector<std::string> opened_urls;
    };

    void change(const std::function<void(State&)>& edit);
    State state() const;

    std::string system_version() override;
    std::string model() override;
    std::string main_bundle_path() override;
    std::vector<std::string> preferred_languages() override;
    bool is_locked() override;
    std::optional<FrontApplication> front_application() override;
    int front_application_orientation() override;
    void set_status_bar_orientation(int orientation) override;
    void set_device_orientation(int orientation) override;
    void keep_awake() override;
    Screen screen() override;
    cv::Mat screenshot() override;
    bool can_open_url(const std::string& url) override;
    void open_url(const std::string& url) override;

private:
    // The state, after raising the device's exception when it is failing.
    template <typename Result>
    Result query(const std::function<Result(State&)>& read);

    mutable std::mutex mutex_;
    State state_;
};

} // namespace qn::platform::simulated
