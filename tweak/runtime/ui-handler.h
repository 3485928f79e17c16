#pragma once

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qn {

class UIHandlerBridge;

// The engine side of everything the user sees in the home screen: it turns
// an activation into the setting screen (or an alert when the game cannot
// be handled), closes the screens, copies the preferences into the game
// settings whenever the setting screen closes, shows tips and alerts from
// any thread, and turns every press into loop commands. Lives until the
// process ends.
class UIHandler {
public:
    using Signal = boost::signals2::signal<void()>;

    // The support address the unsupported-game alert names.
    static constexpr const char* kSupportMail = "support@example.com";

    static UIHandler& instance();
    virtual ~UIHandler();

    // Main thread. Stops the loop, and with a supported game in front and
    // the device unlocked shows the setting screen; always true.
    bool activate();
    // Closes the setting or simulator screen and the overlay window;
    // whether anything was closed. The loop goes on.
    bool deactivate();
    // Main thread, as the process ends with the loop at rest: every window
    // of the overlay hidden and released, an alert nobody answered among
    // them, without a word to the loop or the client library.
    void release_windows();
    void show_setting();
    void hide_setting();
    // The simulator on the board of the screen in front.
    void show_simulate();
    void hide_simulate();

    // The hardware triggers: the home key closes, the others open when the
    // preference "KeyGesture" names them.
    void handle_home_button();
    void handle_tripple_finger();
    void handle_volume_up();
    void handle_volume_down();

    // Any thread: the text is copied, shown on the main queue, and the call
    // returns once it is on screen.
    void show_tip_message(const std::string& text);
    // A message alert (cancel only); while one is up only its text changes.
    void show_alert_message(const std::string& text);
    // A confirmation alert (cancel and confirm); likewise.
    void show_alert_and_confirm_message(const std::string& text);
    // The title of the alert on screen; nothing without one.
    void set_alert_message(const std::string& text);

    // Main thread: the quick bar's halves of the Function page's toggle.
    void show_interface();
    void hide_interface();

    // Main thread: the preferences into g_game_settings, then the per-game
    // overrides and the derived settings. The screen operations and the
    // presses take the loop's shared state for what they touch of it.
    void setup();
    void special_setup();

    // Main thread: the presses of the setting screen and its Function page.
    void on_setting_press_cancel();
    void on_setting_press_start();
    void on_setting_press_start_continue();
    void on_setting_press_active_qmenu();
    void on_setting_press_simulate();
    void on_setting_press_question_rune();
    void on_setting_press_smoke_clean();
    void on_setting_press_boundary_breaking();
    void on_setting_press_test();
    void on_setting_press_game_exit();
    void on_setting_press_game_save();
    void on_setting_press_game_restore();
    // Main thread: the simulator's buttons.
    void on_simulate_press_go();
    void on_simulate_press_close();
    // Main thread: the quick bar's buttons and its empty area.
    void on_interface_press_empty();
    void on_interface_press_stop();
    void on_interface_press_combo();
    void on_interface_press_question();
    void on_interface_press_simulate();
    void on_interface_press_smoke();
    void on_interface_press_boundary_breaking();
    void on_interface_press_close();
    // The client library's "ad.open" command.
    void on_server_open_admob();

    // Main thread: the bridge's reports about its alerts and panels.
    void on_alert_will_dimiss();
    void on_alert_press_confrimed();
    void on_alert_press_cancelled();

    UIHandlerBridge& bridge();

    Signal alert_dismiss_signal;
    Signal alert_confirm_signal;
    Signal alert_cancel_signal;

    UIHandler(const UIHandler&) = delete;
    UIHandler& operator=(const UIHandler&) = delete;

private:
    UIHandler();
    void show_alert(const std::string& text, bool confirm);
    // Holding the loop's shared state.
    void open_setting_screen();
    void copy_preferences();
    void open_simulator();
    void show_unsupported_game();
    void activate_for(const char* trigger, std::int64_t gesture);
    // Closes the setting screen, then runs `then` after a second unless
    // the loop is stopped first.
    void hide_setting_then(std::function<void()> then);

    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};

} // namespace qn
