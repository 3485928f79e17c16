#pragma once

#include "qn/platform/notification_center.h"

#include <memory>
#include <string>

namespace qn {

// The client's end of the notification link, in a supported game: it
// announces each launch and shows the launch banner for 3 s, shows the
// fill-ad banner while the tweak library's setting screen is open (when the
// user allows it), forwards opened ads as commands and reports the tweak
// library's information to the analytics. Main thread only.
class QNClient {
public:
    static QNClient& instance();
    ~QNClient();

    // Observes the app's launch and the tweak library's notifications;
    // nothing without the system-wide centre.
    void bind();
    // The command text goes into the general pasteboard, then the command
    // notification is posted.
    void notify_server_command(const std::string& command);

    void handle_client_did_launching();
    void handle_delay_did_launching();
    void handle_server_did_activate(const platform::NotificationCenter::UserInfo& user_info);
    void handle_server_did_deactivate();
    void handle_server_did_information(const platform::NotificationCenter::UserInfo& user_info);

    QNClient(const QNClient&) = delete;
    QNClient& operator=(const QNClient&) = delete;

    struct PRIVATE;
    // For watchers: the banners now.
    const PRIVATE& state() const { return *d; }

private:
    QNClient();
    std::unique_ptr<PRIVATE> d;
};

} // namespace qn
