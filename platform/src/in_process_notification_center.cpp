/*
 * Delivers each post to the observers whose name matches, on the main thread. Every observer is
 * wrapped so that it filters by name itself, and a post from another thread hands the taken
 * observers to the main queue instead of calling them in place.
 */
#include "qn/platform/in_process_notification_center.h"

#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"

namespace qn::platform {

std::unique_ptr<Subscription> InProcessNotificationCenter::add_observer(const std::string& name, Callback callback) {
    return observers_.add([name, callback = std::move(callback)](const std::string& posted, const UserInfo& user_info) {
        // Every wrapped observer sees every post, and this test is what limits a callback to its
        // own name.
        if (posted == name) callback(posted, user_info);
    });
}

void InProcessNotificationCenter::post(const std::string& name, const UserInfo& user_info) {
    auto observers = observers_.take();
    MainQueue& queue = main_queue();
    if (queue.is_main_thread()) {
        Observers::call(observers, name, user_info);
        return;
    }
    // The observers, name and user info are captured by value because the call runs later on the
    // main thread, after this function has returned.
    queue.post([observers = std::move(observers), name, user_info] { Observers::call(observers, name, user_info); });
}

} // namespace qn::platform
