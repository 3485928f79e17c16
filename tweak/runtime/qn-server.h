#pragma once

#include <memory>
#include <string>

namespace qn {

namespace platform {
class NotificationCenter;
}

// The tweak library's end of the notification link: it hears the client
// library's launches and commands, and tells the client when the setting
// screen opens and closes and what the banners did. Without the system-wide
// notification centre the link is off and each call says so in the log.
// Main thread.
class QNServer {
public:
    static QNServer& instance();
    ~QNServer();
    QNServer(const QNServer&) = delete;
    QNServer& operator=(const QNServer&) = delete;

    // Observes the client's notifications (again, on the centre of now).
    void bind();
    void notify_client_activate();
    void notify_client_deactivate();
    // An empty category or message leaves its entry out.
    void notify_client_information(const std::string& category, const std::string& message);

private:
    struct PRIVATE;
    QNServer();
    platform::NotificationCenter* center() const;
    void bind_system_notification(platform::NotificationCenter& center);

    std::unique_ptr<PRIVATE> d;
};

} // namespace qn
