#pragma once

#include "emulator/emulated-device.h"
#include "emulator/puzzle-game.h"
#include "emulator/qn-device/device-actions.h"
#include "emulator/scenario.h"
#include "qn/platform/hid_events.h"
#include "qn/platform/property_list.h"
#include "qn/platform/services.h"
#include "qn/platform/system_log.h"
#include "qn/struct/basic-types.h"
#include "tweak/interface/alert-view.h"
#include "tweak/model/overlay.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/system-listener.h"

#include <boost/signals2/connection.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qn::emulator {

struct SessionOptions {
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

// One accepted result and what the game made of its replay.
struct Round {
    // What the planner expects of the route, from the board as read.
    std::string combo_line;
    // The board the route was planned for.
    Overlay planned;
    // Where the finger went during the replay, in screen points.
    std::vector<Point> finger;
    // What the game counted, once it has come to rest after the replay.
    std::optional<TurnResult> turn;
    // The replay ended and the game came to rest without a turn: its
    // touches fell on another window.
    bool unplayed = false;
    // The planner's own timing of the search; nothing when it was not heard.
    std::optional<double> plan_seconds;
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
// watches what the loop shows and what the game does, on the main queue.
class DeviceSession {
public:
    // Rounds the loop counts itself; any other number the session ends.
    static constexpr int kLoopRounds[] = {5, 8, 13, 21, 34, 55, 89};
    // No new round for this long, on the clock in use, means the loop is stuck.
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
    // Main queue: ends the loop if it runs, as when the person leaves.
    void end();
    // Main queue: whether nothing of the loop is under way: no pass worked
    // on, no finger down, every replay into the game come to rest, no alert
    // waiting for the session's answer.
    bool at_rest();
    // Main queue, at the end: whether the loop has nothing queued, posted or
    // replaying, and no finger is down. A pass that waits for a screen still
    // up would wait for ever: the person leaves the screen.
    bool drained();

    const std::vector<Round>& rounds() const { return rounds_; }
    Summary summary() const;

    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

private:
    // Finger events on their way to the screen: noted, then passed on.
    class FingerWatch final : public platform::hid::EventSystem {
    public:
        explicit FingerWatch(platform::hid::EventSystem& screen) : screen_(screen) {}
        bool can_set_sender_id() override { return screen_.can_set_sender_id(); }
        bool dispatch(const platform::hid::DigitizerEvent& event) override;
        std::unique_ptr<platform::Subscription> register_event_callback(platform::hid::EventCallback callback) override {
            return screen_.register_event_callback(std::move(callback));
        }
        // The points since the last call, and whether a finger is down now.
        std::vector<Point> take(bool& down);
        // While it lives, the calling thread's fingers pass unnoted: the
        // session's own taps are not the system's.
        class Unnoted {
        public:
            explicit Unnoted(FingerWatch& watch);
            ~Unnoted();
            Unnoted(const Unnoted&) = delete;
            Unnoted& operator=(const Unnoted&) = delete;

        private:
            FingerWatch& watch_;
        };

    private:
        platform::hid::EventSystem& screen_;
        std::mutex mutex_;
        std::vector<Point> points_;
        bool down_ = false;
        std::optional<std::thread::id> unnoted_;
    };

    // The system's log lines, kept only for the planner's timing and the
    // link's calls, and its reports of problems, which the person sees.
    class PlanTimes final : public platform::SystemLog {
    public:
        void write(std::string_view line) override;
        void report(std::string_view line) override;
        std::vector<double> take();
        std::vector<std::string> take_reports();
        std::vector<std::string> take_logged();

    private:
        std::mutex mutex_;
        std::vector<double> seconds_;
        std::vector<std::string> reports_;
        std::vector<std::string> logged_;
    };

    std::string begin(bool start_loop);
    // False when the preferences given could not be written to the file.
    bool apply_preferences();
    void listen_to_hardware();
    void say_reports();
    // `planned`: the board of the route the entry announces, if it does.
    void take_entry(const UIHandlerBridge::Entry& entry, const std::optional<Overlay>& planned);
    void take_turns();
    void add_round(std::string combo_line, const char* how, const std::optional<Overlay>& planned);
    void forget_round(const std::string& combo_line);
    void say_unplayed();
    // A route confirmation confirmed, by the session or a person.
    void on_confirmed();
    // Sees to the alert on screen: a new one, or a new message in it, is
    // answered kAlertSeconds later, at a poll.
    void watch_alert();
    void answer_alert();
    bool resting();
    bool game_playing();
    bool over();
    void write_frame(const std::string& name);
    void end_loop();

    DeviceShell& shell_;
    std::shared_ptr<EmulatedGame> game_;
    const SessionOptions options_;
    const std::function<void(const std::string&)> say_;
    FingerWatch finger_;
    PlanTimes plan_times_;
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

    // What the overlay showed, with the board of the route it announces.
    struct Shown {
        UIHandlerBridge::Entry entry;
        std::optional<Overlay> planned;
    };
    // Since the last poll; and the board of the last route confirmation.
    std::vector<Shown> shown_;
    std::optional<Overlay> confirmation_planned_;
    boost::signals2::scoped_connection watching_;
    boost::signals2::scoped_connection confirming_;
    std::vector<Round> rounds_;
    std::size_t turns_seen_ = 0;
    int passes_ = 0;
    bool finger_down_ = false;
    // Started, as the controller's tips tell: "Auto" ticks until stopped,
    // "Once" runs one pass.
    bool loop_started_ = false;
    bool loop_ticking_ = false;
    bool ended_by_session_ = false;
    bool stuck_ = false;
    bool preferences_stored_ = true;
    bool output_failed_ = false;
    double last_progress_ = 0;
    // Since when nothing of the loop has been under way.
    double rest_since_ = 0;
    std::optional<double> last_plan_seconds_;
};

} // namespace qn::emulator
