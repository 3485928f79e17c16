#pragma once

#include <boost/signals2/signal.hpp>

#include <memory>
#include <string>

namespace qn {

class UIHandlerBridge;

// The engine side of everything the user sees: status tips, alerts and the
// window flags the loop reads. Lives until the process ends.
class UIHandler {
public:
    using Signal = boost::signals2::signal<void()>;

    static UIHandler& instance();
    virtual ~UIHandler();

    // Any thread: the text is copied, shown on the main queue, and the call
    // returns once it is on screen.
    void show_tip_message(const std::string& text);
    // A message alert (cancel only); while one is up only its text changes.
    void show_alert_message(const std::string& text);
    // A confirmation alert (cancel and confirm); likewise.
    void show_alert_and_confirm_message(const std::string& text);

    // Main thread: the preferences into g_game_settings, then the per-game
    // overrides and the derived settings.
    void setup();
    void special_setup();

    // Main thread: the bridge's reports about its alerts.
    void on_alert_will_dimiss();
    void on_alert_press_confrimed();
    void on_alert_press_cancelled();
    // Main thread: the client library's "ad.open" command.
    void on_server_open_admob();

    UIHandlerBridge& bridge();

    Signal alert_dismiss_signal;
    Signal alert_confirm_signal;
    Signal alert_cancel_signal;

    UIHandler(const UIHandler&) = delete;
    UIHandler& operator=(const UIHandler&) = delete;

private:
    UIHandler();
    void show_alert(const std::string& text, bool confirm);

    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};

} // namespace qn
