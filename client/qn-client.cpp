/*
 * Runs the client side of the notification link between the host game and the tweak library.
 * bind() subscribes to the app's launch on the local centre and to three server notifications on
 * the system-wide one, routing each to a handle_ method. A launch shows launch_banner for 3 s
 * through a main-queue task; a server activation shows the kept fill_ad_banner unless the launch
 * banner is up or the flag says no, and deactivation hides it. Each banner is a
 * QNBaseClientViewController owned through PRIVATE.
 */
#include "client/qn-client.h"

#include "client/base-client-view-controller.h"
#include "client/qn-client-private.h"
#include "client/tracker.h"
#include "qn/fundamental/debug.h"
#include "qn/fundamental/link-names.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/bundle.h"
#include "qn/platform/exception.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/pasteboard.h"
#include "qn/platform/services.h"

namespace qn {
namespace {

using fundamental::Debug;
using platform::NotificationCenter;

constexpr double kLaunchBannerSeconds = 3.0;

// Empty when there is no info, no such key, or a value that is not a string.
std::string text_of(const NotificationCenter::UserInfo& info, const char* key) {
    if (!info) return {};
    const auto found = info->find(key);
    const auto* text = found == info->end() ? nullptr : found->second.get_if<std::string>();
    return text ? *text : std::string();
}

// For example true gives true, an int64 of 0 gives false and 2 gives true, while a string "1" or a
// missing key gives false.
bool fill_ad(const NotificationCenter::UserInfo& info) {
    if (!info) return false;
    const auto found = info->find("KeyFillAD");
    if (found == info->end()) return false;
    if (const auto* flag = found->second.get_if<bool>()) return *flag;
    if (found->second.is<std::uint64_t>()) return true; // past the signed range, so not 0
    const auto* number = found->second.get_if<std::int64_t>();
    return number && *number != 0;
}

} // namespace

QNClient& QNClient::instance() {
    // Made on the first call and kept until the process exits.
    static QNClient client;
    return client;
}

QNClient::QNClient() : d(std::make_unique<PRIVATE>()) {
    // Made first, the log outlives the client, whose end still logs.
    Debug::instance();
    d->get_distributed_center = &platform::distributed_notification_center;
}

// The library goes with its process: nothing of it may stay due or shown.
// A banner's window holds the banner while it is up.
QNClient::~QNClient() {
    // Cancelling keeps the pending task, which captures this, from running against a destroyed
    // client.
    if (d->launch_banner_end) platform::main_queue().cancel(*d->launch_banner_end);
    // deactivate() does nothing for a banner that is not active.
    for (const auto& banner : {d->launch_banner, d->fill_ad_banner}) {
        if (banner) banner->deactivate();
    }
}

NotificationCenter* QNClient::PRIVATE::center() const {
    // The lookup runs on every call, so a centre that appears later is found.
    NotificationCenter* found = get_distributed_center ? get_distributed_center() : nullptr;
    if (!found) Debug::instance().message(5, "%s", "can't use notification center");
    return found;
}

void QNClient::bind() {
    NotificationCenter* distributed = d->center();
    // Without the system-wide centre nothing is observed, not even the local launch. Each call
    // adds another set of observers, so every handler then runs once per bind().
    if (!distributed) return;
    d->observers.push_back(platform::local_notification_center().add_observer(
        platform::kDidFinishLaunching, [this](const std::string&, const NotificationCenter::UserInfo&) {
            Debug::instance().message(1, "%s", "application_did_finish_launching_notification");
            handle_client_did_launching();
        }));
    d->observers.push_back(distributed->add_observer(
        link::kServerActivate,
        [this](const std::string&, const NotificationCenter::UserInfo& info) { handle_server_did_activate(info); }));
    d->observers.push_back(distributed->add_observer(
        link::kServerDeactivate,
        [this](const std::string&, const NotificationCenter::UserInfo&) { handle_server_did_deactivate(); }));
    d->observers.push_back(distributed->add_observer(
        link::kServerInformation,
        [this](const std::string&, const NotificationCenter::UserInfo& info) { handle_server_did_information(info); }));
}

void QNClient::notify_server_command(const std::string& command) {
    Debug::instance().message(1, "%s", "notify_server_command");
    Debug::instance().message(3, "notify_server_command : %s", command.c_str());
    NotificationCenter* distributed = d->center();
    if (!distributed) return;
    // The text is set before the post so it is already in the pasteboard when the library reacts.
    platform::general_pasteboard().set_text(command);
    distributed->post(link::kClientCommand);
}

void QNClient::handle_client_did_launching() {
    Debug::instance().message(1, "%s", "handle_client_did_launching");
    // Every launch is announced, even one that comes while a launch banner is still up.
    if (NotificationCenter* distributed = d->center()) distributed->post(link::kClientLaunching);
    if (d->launch_banner) return;
    d->launch_banner = std::make_shared<QNBaseClientViewController>();
    d->launch_banner->set_use_admob(true);
    d->launch_banner->activate();
    // 3 s becomes 3,000,000,000 ns. The id is dropped before the handler runs so the destructor
    // never cancels a task that has already run.
    d->launch_banner_end = platform::main_queue().post_after(static_cast<std::uint64_t>(kLaunchBannerSeconds * 1e9), [this] {
        d->launch_banner_end.reset();
        handle_delay_did_launching();
    });
}

void QNClient::handle_delay_did_launching() {
    Debug::instance().message(1, "%s", "handle_delay_did_launching");
    if (!d->launch_banner) return;
    d->launch_banner->deactivate();
    d->launch_banner.reset();
}

void QNClient::handle_server_did_activate(const NotificationCenter::UserInfo& user_info) {
    Tracker::instance().screen("SettingView");
    Tracker::instance().message(platform::Bundle::main().identifier());
    Debug::instance().message(1, "%s", "handle_server_did_activate");
    // The reports go out even when no banner follows; the fill banner waits out the launch banner.
    if (d->launch_banner || !fill_ad(user_info)) return;
    // Made once, with the vpon network only; later activations reuse it, and activate() on an
    // active one does nothing.
    if (!d->fill_ad_banner) {
        d->fill_ad_banner = std::make_shared<QNBaseClientViewController>();
        d->fill_ad_banner->set_use_vpon(true);
    }
    d->fill_ad_banner->activate();
}

void QNClient::handle_server_did_deactivate() {
    // An empty name clears the tracked screen name.
    Tracker::instance().screen("");
    Debug::instance().message(1, "%s", "handle_server_did_deactivate");
    // Only the fill banner's window goes; the controller is kept for the next activation.
    if (d->fill_ad_banner) d->fill_ad_banner->deactivate();
}

void QNClient::handle_server_did_information(const NotificationCenter::UserInfo& user_info) {
    try {
        // A missing category or message is sent as an empty string; a platform exception is
        // logged, not passed back to the notification centre.
        Tracker::instance().message(text_of(user_info, "category"), text_of(user_info, "message"));
    } catch (const platform::Exception& error) {
        Debug::instance().exception(&error);
    }
}

} // namespace qn
