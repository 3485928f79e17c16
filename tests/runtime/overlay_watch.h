#pragma once

#include "qn/platform/virtual/virtual_time.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/mainloop.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/ui-handler.h"

#include <string>
#include <vector>

namespace qn::testing {

// What the overlay showed, in order, while it lives; and the alert's
// buttons pressed as the platform reports a press.
class OverlayWatch {
public:
    using Shown = UIHandlerBridge::Shown;
    using Entry = UIHandlerBridge::Entry;

    OverlayWatch()
        : connection_(bridge().shown_signal.connect(
              [this](Shown what, const std::string& text) { entries_.push_back({what, text}); })) {}
    OverlayWatch(const OverlayWatch&) = delete;
    OverlayWatch& operator=(const OverlayWatch&) = delete;

    const std::vector<Entry>& shown() const { return entries_; }
    void clear() { entries_.clear(); }

    static bool alert_shown() { return bridge().alert() != nullptr; }
    // Every alert still up answered with its first button, as a test leaves.
    static void close_alerts() {
        while (alert_shown()) press_alert_button(0);
    }
    // What a test of the interface leaves behind put away: the loop stopped,
    // the screens closed, the alerts answered, their timers run out and the
    // settings back at their defaults.
    static void put_interface_away(platform::simulated::VirtualTime& time) {
        Mainloop::instance().stop();
        UIHandler::instance().deactivate();
        close_alerts();
        time.advance(5);
        g_game_settings = GameSettings{};
        g_app_settings = AppSettings{};
    }
    // The platform tells the press, then closes the alert; nothing without one.
    static void press_alert_button(int index) {
        const QNAlertView::Ref alert = bridge().alert();
        if (!alert) return;
        alert->clicked_button(*alert->obj(), index);
        alert->obj()->dismiss_with_clicked_button(index, false);
    }

private:
    static UIHandlerBridge& bridge() { return UIHandler::instance().bridge(); }
    std::vector<Entry> entries_;
    boost::signals2::scoped_connection connection_;
};

} // namespace qn::testing
