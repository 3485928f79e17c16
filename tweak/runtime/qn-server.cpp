/*
 * Links the tweak library to the client library through the system-wide notification centre. bind
 * subscribes two free handlers, one for the client's launch notification and one for its command
 * notification, while the notify methods post the activate, deactivate and information
 * notifications. center() looks the centre up again on every call through a stored function
 * pointer, so each entry point logs and does nothing while no centre is available. The command
 * handler reads the shared pasteboard and acts only on a text that carries the open-ad marker: it
 * passes the command to the UI handler, then clears the pasteboard.
 */
#include "tweak/runtime/qn-server.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/link-names.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/notification_center.h"
#include "qn/platform/pasteboard.h"
#include "qn/platform/services.h"
#include "tweak/interface/preferences.h"
#include "tweak/runtime/ui-handler.h"

#include <vector>

namespace qn {
namespace {

using fundamental::Debug;
using platform::NotificationCenter;

bool known_command(const std::string& text) {
    return text == link::kOpenAdmob || text == link::kOpenVpon;
}

void client_did_launching(const std::string&, const NotificationCenter::UserInfo&) {
    Debug::instance().message(1, "%s", "handle_client_did_launching");
}

// The pasteboard is the user's too, and any app may post the command: only
// a command text is logged and cleared, never used as a name or path, and
// anything else stays as the user left it.
void handle_client_command() {
    Debug::instance().message(1, "%s", "handle_client_command");
    platform::Pasteboard& pasteboard = platform::general_pasteboard();
    const std::optional<std::string> text = pasteboard.text();
    // Any text containing the marker counts as a command, even with other text around it;
    // known_command's exact match is used only to choose what gets logged.
    const bool command = text && text->find(link::kOpenAd) != std::string::npos;
    if (!command) {
        Debug::instance().message(3, "%s", "no command in the pasteboard");
        return;
    }
    // The whole text is logged only when it equals one of the two known commands; otherwise only
    // the marker is logged, so other pasteboard content stays out of the log.
    Debug::instance().message(3, "%s", known_command(*text) ? text->c_str() : link::kOpenAd);
    UIHandler::instance().on_server_open_admob();
    // Cleared after handling, so a later command notification does not find and act on the same
    // text again.
    pasteboard.set_text("");
}

void client_command(const std::string&, const NotificationCenter::UserInfo&) {
    handle_client_command();
}

// A text as the platform's string carries it: nothing for an empty one.
std::optional<std::string> platform_text(const std::string& text) {
    const platform::StringRef converted = fundamental::string::nsstring_from_string(text);
    // An empty or unconvertible text yields no value, and notify_client_information then leaves
    // that entry out.
    if (!converted) return std::nullopt;
    return converted->utf8();
}

} // namespace

struct QNServer::PRIVATE {
    // The lookup of the system-wide centre; null when it is not there.
    NotificationCenter* (*get_distributed_center)() = nullptr;
    // Holds the subscriptions made by bind_system_notification, two per successful bind.
    std::vector<std::unique_ptr<platform::Subscription>> observers;
};

QNServer& QNServer::instance() {
    static QNServer server;
    return server;
}

QNServer::QNServer() : d(std::make_unique<PRIVATE>()) {
    d->get_distributed_center = &platform::distributed_notification_center;
}

QNServer::~QNServer() = default;

NotificationCenter* QNServer::center() const {
    // Not cached, so a centre that becomes available after construction is picked up by the next
    // call.
    NotificationCenter* found = d->get_distributed_center ? d->get_distributed_center() : nullptr;
    if (!found) Debug::instance().message(5, "%s", "can't use notification center");
    return found;
}

void QNServer::bind() {
    // Drops an earlier bind's subscriptions before subscribing again, even when no centre is found
    // this time.
    d->observers.clear();
    if (NotificationCenter* found = center()) bind_system_notification(*found);
}

void QNServer::bind_system_notification(NotificationCenter& center) {
    d->observers.push_back(center.add_observer(link::kClientLaunching, &client_did_launching));
    d->observers.push_back(center.add_observer(link::kClientCommand, &client_command));
}

void QNServer::notify_client_activate() {
    Debug::instance().message(1, "%s", "notify_client_activate");
    if (NotificationCenter* found = center()) found->post(link::kServerActivate, app_preference().content());
}

void QNServer::notify_client_deactivate() {
    if (NotificationCenter* found = center()) found->post(link::kServerDeactivate);
}

void QNServer::notify_client_information(const std::string& category, const std::string& message) {
    NotificationCenter* found = center();
    if (!found) return;
    platform::plist::Dictionary information;
    if (auto text = platform_text(category)) information[link::kCategoryKey] = std::move(*text);
    if (auto text = platform_text(message)) information[link::kMessageKey] = std::move(*text);
    found->post(link::kServerInformation, information);
}

} // namespace qn
