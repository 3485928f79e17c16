#pragma once

#include "emulator/emulated-device.h"
#include "emulator/puzzle-game.h"
#include "emulator/qn-device/device-actions.h"
#include "emulator/scenario.h"
#include "qn/platform/property_list.h"
#include "qn/platform/services.h"
#include "qn/platform/system_log.h"
#include "qn/struct/basic-types.h"
#include "tweak/interface/alert-view.h"
#include "tweak/model/overlay.h"
#include "tweak/runtime/planned-route.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/system-listener.h"

#include <boost/signals2/connection.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qn::emulator {

struct SessionOptions {
    // Routes handed to the replay in the whole run, however often "Auto" starts.
    int rounds = 5;
    // A PNG of the screen at each pass and after each replay, when set.
    std::optional<std::filesystem::path> frames{};
    // Preference keys and values written into the preference file, each
    // value of the type of its key's default.
    std::vector<std::pair<std::string, platform::plist::Value>> preferences{};
    // The screen TOS shows: the session switches on, as the setting pages
    // would, what the system needs for it.
    Scenario scenario = Scenario::normal;
    // Whether the session answers the overlay's alerts as the user would,
    // once each has been on screen a while; otherwise a person does, and an
    // alert nobody answers stays up.
    bool answers_alerts = true;
};

// One result the loop handed to the replay and what the game made of it.
struct Round {
    // The loop's number for the result.
    std::uint64_t number = 0;
    // What the planner expects of the route, from the board as read.
    std::string combo_line;
    // The board the route was planned for.
    Overlay planned;
    // Where the replay's finger went, in screen points.
    std::vector<Point> finger;
    // What the game counted for the replay's move, once it came to rest.
    std::optional<TurnResult> turn;
    // It will get no turn: its touches fell elsewhere, its replay was cut,
    // its game ended, or the run ended while its game still moved.
    bool unplayed = false;
    // The planner's own timing of the search.
    double plan_seconds = 0;
    // The replay's touches, from the first finger the system put down after
    // the route was handed over.
    std::vector<std::uint64_t> touches;
    // The game the route was planned for, as the loop tells; null when its
    // app had ended by then.
    std::shared_ptr<EmulatedGame> game;
};

// Over the rounds whose replay came to rest; the combos are the game's count.
struct Summary {
    int rounds = 0;
    int combos = 0;
    double mean_combos = 0;
    double mean_plan_ms = 0;
    bool stuck = false;
};

// The line the session ends with.
std::string summary_line(const Summary& summary);

// The system running "Auto" on the emulated device, as the user would start
// it: the preferences, the interface controller's set-up, the loop. It
// watches what the loop shows and tells of its results, the fingers on the
// screen and what the games do, on the main queue: a round is a result the
// loop handed to the replay, played by the system's next touch on the game
// it was planned for, and its turn the game's move that touch made.
class DeviceSession {
public:
    // Rounds the loop counts itself, afresh at each "Auto"; the session ends
    // the loop once the rounds asked for were handed over in the run.
    static constexpr int kLoopRounds[] = {5, 8, 13, 21, 34, 55, 89};
    // No round announced, played or said not played for this long, on the
    // clock in use, while a pass, a replay or a turn was due, means the loop
    // is stuck.
    static constexpr double kStuckSeconds = 120;
    // Nothing of the loop under way for this long, once it was told to stop
    // or its one pass ran, means it is over.
    static constexpr double kRestSeconds = 1;
    // How long the session lets an alert be seen before it answers.
    static constexpr double kAlertSeconds = 1;

    // `say` receives every line to show the user.
    DeviceSession(DeviceShell& shell, SessionOptions options, std::function<void(const std::string&)> say);
    ~DeviceSession();

    // Main queue. Loads the preferences, sets the system up for the game in
    // front and starts "Auto" unless `start_loop` is false (a person's
    // actions start it then, if at all). Empty on success, else what is wrong.
    std::string start(bool start_loop = true);
    // Main queue, once started: starts "Auto" as the setting screen's button does.
    void start_auto();
    // Whether the preferences of the options are in the preference file;
    // false only when writing them failed.
    bool preferences_stored() const { return preferences_stored_; }
    // Whether a frame could not be written; the first such ends the loop.
    bool output_failed() const { return output_failed_; }
    // Main queue: takes in what happened since the last call; true once the
    // session is over: the loop was started ("Auto" or "Once"), has stopped
    // or played its one pass, and nothing of it has been under way for
    // kRestSeconds; or it was stuck and stopped. Never over while the loop
    // was not started.
    bool poll();
    // Whether the controller started the loop, or one pass of it.
    bool loop_started() const { return loop_started_; }
    // Main queue: the run ends. Stops the loop if it runs or was asked to
    // (a button's delayed action), then ends it for good: nothing of it
    // starts or shows after, a route not yet replayed is withdrawn and a
    // replay under way cut. Alerts are no longer answered, and a round
    // whose game is still moving is said not counted: the session is over
    // as soon as the loop is.
    void end();
    // Main queue: whether nothing of the loop is under way: no pass worked
    // on, no finger down, every replay into the game come to rest, no alert
    // waiting for the session's answer.
    bool at_rest();
    // Main queue, at the end: whether the loop has nothing queued, posted or
    // replaying, no finger is down and every replay into the game has come
    // to rest. A pass that waits for a screen still up would wait for ever:
    // the person leaves the screen.
    bool drained();

    const std::vector<Round>& rounds() const { return rounds_; }
    Summary summary() const;
    // Any thread: the summary as of the last poll.
    Summary summary_at_last_poll() const;

    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

private:
    // The system's log lines, kept only for the link's calls, and its
    // reports of problems, which the person sees.
    class LogLines final : public platform::SystemLog {
    public:
        void write(std::string_view line) override;
        void report(std::string_view line) override;
        std::vector<std::string> take_reports();
        std::vector<std::string> take_logged();

    private:
        std::mutex mutex_;
        std::vector<std::string> reports_;
        std::vector<std::string> logged_;
    };

    // A result the loop handed to the replay, with its combo line as the
    // loop showed it and the game it was planned for.
    struct Planned {
        PlannedRoute route;
        std::string combo_line;
        std::shared_ptr<EmulatedGame> game;
    };
    // The loop withdrew the result of that number: it is not played.
    struct Withdrawn {
        std::uint64_t number = 0;
    };
    // The alert now on screen asks the person to confirm a result.
    struct ToConfirm {
        std::weak_ptr<QNAlertView> alert;
    };
    // The system ended its replay at a step that found its own window up:
    // the rest of the route never played, wherever the finger lifts.
    struct EndedUnderScreen {};
    using Happening =
        std::variant<UIHandlerBridge::Entry, Planned, Withdrawn, ToConfirm, ScreenTouch, EndedUnderScreen>;

    std::string begin(bool start_loop);
    // False when the preferences given could not be written to the file.
    bool apply_preferences();
    void listen_to_hardware();
    void say_reports();
    void happened(Happening happening);
    void take(const UIHandlerBridge::Entry& shown);
    void take(const Planned& planned);
    void take(Withdrawn withdrawn);
    void take(ToConfirm to_confirm);
    void take(const ScreenTouch& touch);
    void take(EndedUnderScreen ended);
    void take_turns();
    void follow_front_game();
    void say_unplayed(Round& round, const std::string& why);
    // Says how the round ended without a turn.
    void close_round(Round& round, const std::string& how);
    // At the end: the rounds whose replay played while their game still moves.
    void close_moving_rounds();
    // Whether the round waits for its replay or its turn.
    static bool waiting(const Round& round) { return !round.turn && !round.unplayed; }
    // Sees to the alert on screen: a new one, or a new message in it, is
    // answered kAlertSeconds later, at a poll.
    void watch_alert();
    void answer_alert();
    bool resting();
    bool game_playing();
    // An alert is up that nobody will answer soon, and the loop, idle but
    // for its ticks, starts nothing while it is up.
    bool held_by_alert();
    // Whether a pass, a replay or a turn is due: time without progress then counts.
    bool due();
    void progress();
    // Rest is timed afresh from now; the clock wakes the session when it is long enough.
    void rest_anew();
    bool over();
    void write_frame(const std::string& name);
    void end_loop();

    DeviceShell& shell_;
    // The game in front, followed as the person kills and launches apps.
    std::shared_ptr<EmulatedGame> game_;
    const SessionOptions options_;
    const std::function<void(const std::string&)> say_;
    LogLines log_lines_;
    platform::ScopedServices installed_;
    // The person's hands for answering alerts; time passes on the main
    // queue's clock while a finger is down.
    DeviceActions actions_;
    // The alert and message the session last saw, and when it answers.
    std::weak_ptr<QNAlertView> alert_seen_;
    std::string message_seen_;
    std::optional<double> answer_due_;
    int alerts_answered_ = 0;
    std::unique_ptr<SystemListener> listener_;
    std::vector<boost::signals2::scoped_connection> heard_;

    // Since the last poll, in order; touches come from any thread.
    std::mutex happened_mutex_;
    std::vector<Happening> happened_;
    std::vector<boost::signals2::scoped_connection> watching_;
    // The combo line tip of the result just handed over, which its round's
    // line says.
    std::optional<std::string> round_tip_;
    // The alert that asks to confirm a result, while it does.
    std::weak_ptr<QNAlertView> confirmation_;
    std::vector<Round> rounds_;
    int passes_ = 0;
    // The system's finger that came down last.
    std::uint64_t last_system_finger_ = 0;
    // Fingers down.
    std::set<std::uint64_t> fingers_down_;
    // Started, as the controller's tips tell: "Auto" ticks until stopped,
    // "Once" runs one pass.
    bool loop_started_ = false;
    bool loop_ticking_ = false;
    bool ended_by_session_ = false;
    // The run is ending: see end().
    bool ending_ = false;
    bool stuck_ = false;
    bool preferences_stored_ = true;
    bool output_failed_ = false;
    // Time with something due and no progress, up to the last poll, and
    // whether something was due then.
    double stalled_ = 0;
    double last_poll_ = 0;
    bool was_due_ = false;
    // Since when nothing of the loop has been under way, and whether the
    // clock was asked to wake the session when that has lasted long enough.
    double rest_since_ = 0;
    bool rest_wake_asked_ = false;
    mutable std::mutex summary_mutex_;
    Summary summary_at_last_poll_;
};

} // namespace qn::emulator
