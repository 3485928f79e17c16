/*
 * Gives each emulated process its own view of the device and routes the system-wide centre through
 * EnteringCenter. EnteringCenter wraps each observer so that its callback runs under a
 * ScopedServices holding the adding process's services.
 */
#include "emulator/app-process.h"

namespace qn::emulator {

AppProcess::AppProcess(platform::Device& device, std::string main_bundle, platform::ui::WindowServer& windows,
                       platform::NotificationCenter* distributed)
    : device_(device, std::move(main_bundle)), windows_(windows), distributed_(distributed) {}

platform::Services AppProcess::services() {
    // notification_centers points back at this process, so code running inside it reaches local()
    // and the entering distributed().
    return platform::Services{.device = &device_, .window_server = &windows_, .notification_centers = this};
}

std::unique_ptr<platform::Subscription> AppProcess::EnteringCenter::add_observer(const std::string& name,
                                                                                 Callback callback) {
    // Reached only through distributed(), which returns this centre only when distributed_ is set.
    // The services are captured when the observer is added, so a post from any process runs the
    // callback inside the process that added it.
    return process_.distributed_->add_observer(
        name, [services = process_.services(), callback = std::move(callback)](const std::string& posted,
                                                                                const UserInfo& user_info) {
            const platform::ScopedServices inside(services);
            callback(posted, user_info);
        });
}

// Posting needs no entering, because each receiving observer enters its own process.
void AppProcess::EnteringCenter::post(const std::string& name, const UserInfo& user_info) {
    process_.distributed_->post(name, user_info);
}

} // namespace qn::emulator
