#pragma once

#include "qn/platform/device.h"
#include "qn/platform/in_process_notification_center.h"
#include "qn/platform/notification_center.h"
#include "qn/platform/services.h"
#include "qn/platform/ui/window_server.h"

#include <string>

namespace qn::emulator {

// The device as one process of it sees it: everything as the device has
// it but the main bundle, which is the process's own.
class ProcessDevice final : public platform::Device {
public:
    ProcessDevice(platform::Device& device, std::string main_bundle)
        : device_(device), main_bundle_(std::move(main_bundle)) {}

    std::string system_version() override { return device_.system_version(); }
    std::string model() override { return device_.model(); }
    std::string main_bundle_path() override { return main_bundle_; }
    std::vector<std::string> preferred_languages() override { return device_.preferred_languages(); }
    bool is_locked() override { return device_.is_locked(); }
    std::optional<platform::FrontApplication> front_application() override { return device_.front_application(); }
    int front_application_orientation() override { return device_.front_application_orientation(); }
    void set_status_bar_orientation(int orientation) override { device_.set_status_bar_orientation(orientation); }
    void set_device_orientation(int orientation) override { device_.set_device_orientation(orientation); }
    void keep_awake() override { device_.keep_awake(); }
    platform::Screen screen() override { return device_.screen(); }
    cv::Mat screenshot() override { return device_.screenshot(); }
    bool can_open_url(const std::string& url) override { return device_.can_open_url(url); }
    void open_url(const std::string& url) override { device_.open_url(url); }

private:
    platform::Device& device_;
    const std::string main_bundle_;
};

// One process of the device as its code reaches the platform: its bundle,
// its windows, its own notification centre and the system-wide one. The
// device's processes share this host process, so code of a process runs
// with its services installed (enter()): the system-wide centre calls each
// observer inside the process that added it.
class AppProcess final : public platform::NotificationCenters {
public:
    // `main_bundle`: the process's bundle on `device`; `distributed`: null
    // when processes cannot look the system-wide centre up.
    AppProcess(platform::Device& device, std::string main_bundle, platform::ui::WindowServer& windows,
               platform::NotificationCenter* distributed);
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    platform::Services services();
    platform::NotificationCenter& local() override { return local_; }
    platform::NotificationCenter* distributed() override { return distributed_ ? &entering_ : nullptr; }

private:
    // The shared centre, its callbacks run inside this process.
    class EnteringCenter final : public platform::NotificationCenter {
    public:
        EnteringCenter(AppProcess& process) : process_(process) {}
        std::unique_ptr<platform::Subscription> add_observer(const std::string& name, Callback callback) override;
        void post(const std::string& name, const UserInfo& user_info) override;

    private:
        AppProcess& process_;
    };

    ProcessDevice device_;
    platform::ui::WindowServer& windows_;
    platform::NotificationCenter* const distributed_;
    platform::InProcessNotificationCenter local_;
    EnteringCenter entering_{*this};
};

} // namespace qn::emulator
