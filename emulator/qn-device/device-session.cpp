#include "emulator/qn-device/device-session.h"

#include "emulator/qn-device/said-problems.h"
#include "emulator/render/screenshot-render.h"
#include "qn/core/device.h"
#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/main_queue.h"
#include "tweak/interface/preferences.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/game-board-init.h"
#include "tweak/runtime/mainloop.h"
#include "tweak/runtime/qn-server.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/ui-handler.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string_view>

namespace qn::emulator {
namespace {

constexpr const char* kNotInGame = "Not in the game";
constexpr const char* kDecoding = "Decoding...";
// The controller's tips as the loop starts and stops.
constexpr const char* kLoopStarted = "start mainloop";
constexpr const char* kPassStarted = "start once";
constexpr const char* kLoopStopped = "stop mainloop";
// The planning alert before its message turns into the result.
constexpr const char* kPlanning = "Planning...";
constexpr const char* kComboLine = "combo : ";
// How the loop says an accepted route was not played, before its combo line.
constexpr std::string_view kRouteWithdrawn = "Route withdrawn: ";
// How a planned route asks to be confirmed.
constexpr const char* kRouteConfirmation = "board max combo : ";
// The planner logs each search's time under this label.
constexpr std::string_view kSearchTiming = "soluaton : ";
// The system logs each call of its end of the link to the client.
constexpr std::string_view kLinkHandler = "handle_client_";

double now() { return fundamental::time::absolute_time(); }

// "combo : N" of a combo line.
std::string_view combo_count(std::string_view line) {
    return line.substr(0, line.find(' ', std::string_view(kComboLine).size()));
}

// The PAD board the system is told to read, as the setting page sets it.
std::uint8_t pad_type(GameType game) {
    switch (game) {
    case GameType::PAD7x6: return 1;
    case GameType::PAD5x4: return 2;
    case GameType::PADW: return 3;
    default: return 0;
    }
}

// The run-times entry that makes the loop count `rounds` results itself; 0 for none.
std::uint8_t run_times(int rounds) {
    const auto& counted = DeviceSession::kLoopRounds;
    const auto* found = std::find(std::begin(counted), std::end(counted), rounds);
    return found == std::end(counted) ? 0 : static_cast<std::uint8_t>(found - std::begin(counted) + 1);
}

// What the user switches on in the setting pages for the screen shown.
void switch_on_for(Scenario scenario, GameSettings& settings) {
    switch (scenario) {
    case Scenario::dialog: settings.auto_skip_dialog = true; break;
    case Scenario::boundary: settings.tos.special_board_mode = SpecialBoardMode::BoundaryBreaking; break;
    case Scenario::dragonary_connection: settings.tos.special_board_mode = SpecialBoardMode::PatternOfConnection; break;
    case Scenario::dragonary_destruction: settings.tos.special_board_mode = SpecialBoardMode::SpellOfDestruction; break;
    case Scenario::dragonary_transposition:
        settings.tos.special_board_mode = SpecialBoardMode::SealOfTransposition;
        break;
    case Scenario::weathered: settings.tos.weathered_runes = true; break;
    case Scenario::frozen: settings.tos.frozen_runes = true; break;
    case Scenario::normal:
    case Scenario::question: break;
    }
}

bool finger_touching(const platform::hid::DigitizerEvent& event) {
    return !event.fingers.empty() && event.fingers.front().touch;
}

} // namespace

std::string summary_line(const Summary& summary) {
    char line[160];
    std::snprintf(line, sizeof line, "rounds=%d combos=%d mean_combos=%.2f mean_plan_ms=%.1f stuck=%d", summary.rounds,
                  summary.combos, summary.mean_combos, summary.mean_plan_ms, summary.stuck ? 1 : 0);
    return line;
}

bool DeviceSession::FingerWatch::dispatch(const platform::hid::DigitizerEvent& event) {
    {
        std::lock_guard lock(mutex_);
        if (unnoted_ != std::this_thread::get_id()) {
            down_ = finger_touching(event);
            if (down_) {
                const platform::Screen screen = platform::device().screen();
                points_.push_back({event.x * screen.width, event.y * screen.height});
            }
        }
    }
    return screen_.dispatch(event);
}

std::vector<Point> DeviceSession::FingerWatch::take(bool& down) {
    std::lock_guard lock(mutex_);
    down = down_;
    return std::exchange(points_, {});
}

DeviceSession::FingerWatch::Unnoted::Unnoted(FingerWatch& watch) : watch_(watch) {
    std::lock_guard lock(watch_.mutex_);
    watch_.unnoted_ = std::this_thread::get_id();
}

DeviceSession::FingerWatch::Unnoted::~Unnoted() {
    std::lock_guard lock(watch_.mutex_);
    watch_.unnoted_.reset();
}

void DeviceSession::PlanTimes::write(std::string_view line) {
    if (const std::size_t link = line.find(kLinkHandler); link != std::string_view::npos) {
        std::lock_guard lock(mutex_);
        logged_.emplace_back(line.substr(link));
        return;
    }
    const std::size_t at = line.find(kSearchTiming);
    if (at == std::string_view::npos) return;
    const std::string_view number = line.substr(at + kSearchTiming.size());
    double seconds = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), seconds).ec != std::errc()) return;
    std::lock_guard lock(mutex_);
    seconds_.push_back(seconds);
}

std::vector<double> DeviceSession::PlanTimes::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(seconds_, {});
}

void DeviceSession::PlanTimes::report(std::string_view line) {
    std::lock_guard lock(mutex_);
    reports_.emplace_back(logged_text(line));
}

std::vector<std::string> DeviceSession::PlanTimes::take_reports() {
    std::lock_guard lock(mutex_);
    return std::exchange(reports_, {});
}

std::vector<std::string> DeviceSession::PlanTimes::take_logged() {
    std::lock_guard lock(mutex_);
    return std::exchange(logged_, {});
}

DeviceSession::DeviceSession(DeviceShell& shell, SessionOptions options, std::function<void(const std::string&)> say)
    : shell_(shell), options_(std::move(options)), say_(std::move(say)), finger_(platform::hid_event_system()),
      installed_(platform::Services{.system_log = &plan_times_, .hid_event_system = &finger_}),
      actions_(shell, [](double seconds) { fundamental::system::sleep(seconds); }) {}

DeviceSession::~DeviceSession() {
    fundamental::Debug::instance().set_enable(false);
}

std::string DeviceSession::start(bool start_loop) {
    std::string error = begin(start_loop);
    say_reports();
    return error;
}

std::string DeviceSession::begin(bool start_loop) {
    if (options_.frames) {
        std::error_code error;
        std::filesystem::create_directories(*options_.frames, error);
        if (error) return "cannot make the frames folder " + options_.frames->string() + ": " + error.message();
    }
    game_ = shell_.front_game();
    if (!game_) return "no game in front";

    // The controller the tweak library built in the home screen, then the
    // preference file under the device root.
    UIHandler& controller = UIHandler::instance();
    watching_ = controller.bridge().shown_signal.connect([this](UIHandlerBridge::Shown what, const std::string& text) {
        // A route is announced while the loop lends its state to the main
        // queue: the board it was planned for is read then.
        const bool confirmation = text.starts_with(kRouteConfirmation);
        const bool route = confirmation || text.starts_with(kComboLine);
        shown_.push_back({{what, text}, route ? std::optional(Mainloop::instance().board().overlay) : std::nullopt});
        if (confirmation) confirmation_planned_ = shown_.back().planned;
    });
    // After the loop's own slot, which starts the replay.
    Mainloop::instance();
    confirming_ = controller.alert_confirm_signal.connect([this] { on_confirmed(); });
    say_("resources from " + core::Device::resource());
    QNPreferences& preferences = app_preference();
    preferences.initUserDefault();
    if (!apply_preferences()) return "the preferences given were not stored";
    listen_to_hardware();
    QNServer::instance().bind();

    // As the setting screen leaves things when it closes on "Auto".
    bool known_board = false;
    Mainloop::instance().with_state([&] {
        g_game_settings.pad.pad_type = pad_type(game_->type());
        controller.setup();
        known_board = g_game_settings.layout.valid;
        g_game_settings.run_times = run_times(options_.rounds);
        switch_on_for(options_.scenario, g_game_settings);
    });
    if (!known_board) return "the system knows no board of this game on this screen";

    // The planner reports its search time only in the log, the link's
    // handlers their calls.
    fundamental::Debug& log = fundamental::Debug::instance();
    log.set_level(1);
    log.set_enable(true);

    last_progress_ = now();
    if (start_loop) Mainloop::instance().start(g_game_settings.preferences.mainloop_timer);
    return {};
}

bool DeviceSession::apply_preferences() {
    if (options_.preferences.empty()) return true;
    QNPreferences& preferences = app_preference();
    auto content = preferences.content().value_or(QNPreferences::Dictionary{});
    for (const auto& [key, value] : options_.preferences) content[key] = value;
    // Into the file: the setting screen reads it again when it opens. The
    // model says why, when it cannot be written.
    preferences.setContent(std::move(content));
    preferences_stored_ = preferences.reset(false);
    return preferences_stored_;
}

// The hardware listener, as the controller will bring it up: the session
// says what it heard.
void DeviceSession::listen_to_hardware() {
    listener_ = std::make_unique<SystemListener>();
    const auto heard = [this](const char* what) { return [this, what] { say_(what); }; };
    heard_.emplace_back(listener_->home_button_signal.connect(heard("home key")));
    heard_.emplace_back(listener_->tripple_finger_signal.connect(heard("three-finger touch")));
    heard_.emplace_back(listener_->volume_up_signal.connect(heard("volume up")));
    heard_.emplace_back(listener_->volume_down_signal.connect(heard("volume down")));
}

bool DeviceSession::poll() {
    say_reports();
    // The search's timing is logged before its result is shown.
    for (const double seconds : plan_times_.take()) last_plan_seconds_ = seconds;
    for (const Shown& shown : std::exchange(shown_, {})) {
        if (shown.entry.what == UIHandlerBridge::Shown::BannerOpened) {
            say_("the client opened a banner's ad");
            continue;
        }
        take_entry(shown.entry, shown.planned);
    }
    watch_alert();
    if (answer_due_ && now() >= *answer_due_) answer_alert();

    bool down = false;
    std::vector<Point> points = finger_.take(down);
    if (!rounds_.empty() && !rounds_.back().turn) {
        auto& finger = rounds_.back().finger;
        finger.insert(finger.end(), points.begin(), points.end());
    }
    finger_down_ = down;
    take_turns();
    if (game_playing() && !finger_down_ && Mainloop::instance().at_rest() && game_->at_rest()) say_unplayed();
    return over();
}

void DeviceSession::take_turns() {
    const std::vector<TurnResult> turns = game_->turns();
    for (; turns_seen_ < turns.size(); ++turns_seen_) {
        const auto waiting = std::find_if(rounds_.begin(), rounds_.end(), [](const Round& round) {
            return !round.turn && !round.unplayed;
        });
        if (waiting == rounds_.end()) continue; // not a move of the system's
        waiting->turn = turns[turns_seen_];
        const int number = static_cast<int>(waiting - rounds_.begin()) + 1;
        say_("round " + std::to_string(number) + " played: the game counted " + std::to_string(waiting->turn->combos()) +
             " combos, " + std::to_string(waiting->turn->first_layer_combos()) + " in the first layer");
        write_frame("round-" + std::to_string(number));
        last_progress_ = now();
    }
}

// The game is quiet with every replay over: a round without its turn gets none.
void DeviceSession::say_unplayed() {
    for (std::size_t i = 0; i < rounds_.size(); ++i) {
        Round& round = rounds_[i];
        if (round.turn || round.unplayed) continue;
        round.unplayed = true;
        say_("round " + std::to_string(i + 1) + " not played: the game never moved");
    }
}

bool DeviceSession::over() {
    if (!loop_started_) return false;
    if (stuck_) return true; // said once: the window goes on polling a session that is over
    const int wanted = options_.rounds;
    if (loop_ticking_ && !ended_by_session_ && static_cast<int>(rounds_.size()) >= wanted && run_times(wanted) == 0) {
        end_loop();
    }
    if (!resting()) rest_since_ = now();
    if (!loop_ticking_ && now() - rest_since_ >= kRestSeconds) return true;
    if (now() - last_progress_ > kStuckSeconds) {
        stuck_ = true;
        if (loop_ticking_ && !ended_by_session_) end_loop();
        say_("no progress for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s; ended the loop");
        return true;
    }
    return false;
}

void DeviceSession::end() {
    if (loop_started_ && !ended_by_session_) end_loop();
}

bool DeviceSession::at_rest() {
    poll();
    return resting();
}

bool DeviceSession::drained() {
    poll();
    Mainloop& loop = Mainloop::instance();
    if (loop.state_held_for_screen() && !loop.at_rest()) UIHandler::instance().deactivate();
    return !finger_down_ && loop.at_rest();
}

// A replay into a game that has left the front, or is stopped under a
// screen the person left up, comes to rest no sooner.
bool DeviceSession::game_playing() {
    return shell_.front_game() == game_ && !(Mainloop::instance().state_held_for_screen() && game_->stopped());
}

bool DeviceSession::resting() {
    Mainloop& loop = Mainloop::instance();
    const bool rested = !game_playing() || std::all_of(rounds_.begin(), rounds_.end(), [](const Round& round) {
        return round.turn || round.unplayed;
    });
    // A pass that waits for that screen goes no further.
    return rested && !finger_down_ && !answer_due_ && (loop.at_rest() || loop.state_held_for_screen());
}

void DeviceSession::say_reports() {
    for (const std::string& report : plan_times_.take_reports()) say_("problem: " + report);
    for (const std::string& line : plan_times_.take_logged()) say_("the system logged " + line);
}

void DeviceSession::take_entry(const UIHandlerBridge::Entry& entry, const std::optional<Overlay>& planned) {
    const std::string& text = entry.text;
    if (entry.what != UIHandlerBridge::Shown::Tip) {
        say_("alert: " + text);
        return;
    }
    // A combo line while the finger is down comes from replanning in the drag.
    if (text.starts_with(kComboLine) && !finger_down_) {
        add_round(text, "", planned);
        return;
    }
    say_(text);
    if (text.starts_with(kRouteWithdrawn)) forget_round(text.substr(kRouteWithdrawn.size()));
    if (text == kLoopStarted || text == kPassStarted) {
        // Counted from here: the first pass may wait a whole tick.
        if (!loop_started_) last_progress_ = now();
        loop_started_ = true;
        loop_ticking_ = text == kLoopStarted;
        ended_by_session_ = false;
        rest_since_ = now();
    }
    if (text == kLoopStopped || text == kNotInGame) {
        loop_ticking_ = false;
        rest_since_ = now();
    }
    if (text == kDecoding) write_frame("pass-" + std::to_string(++passes_));
}

void DeviceSession::add_round(std::string combo_line, const char* how, const std::optional<Overlay>& planned) {
    Round round;
    round.combo_line = std::move(combo_line);
    round.planned = planned.value_or(Overlay{});
    round.plan_seconds = std::exchange(last_plan_seconds_, std::nullopt);
    say_("round " + std::to_string(rounds_.size() + 1) + " planned: " + round.combo_line + how);
    rounds_.push_back(std::move(round));
    last_progress_ = now();
}

void DeviceSession::on_confirmed() {
    const QNAlertView::Ref alert = UIHandler::instance().bridge().alert();
    if (!alert) return;
    const std::string text = alert->message();
    if (!text.starts_with(kRouteConfirmation)) return;
    // The route's own combo lines, after the board's estimate and the board.
    const std::size_t combo = text.find(std::string("\n") + kComboLine);
    std::istringstream lines(combo == std::string::npos ? std::string() : text.substr(combo + 1));
    std::string line;
    for (std::string word; lines >> word;) line += (line.empty() ? "" : " ") + word;
    add_round(line, " (confirmed)", confirmation_planned_);
}

// The last round of that combo count still waiting for its replay is not
// one: the loop withdrew its route.
void DeviceSession::forget_round(const std::string& combo_line) {
    const auto withdrawn = std::find_if(rounds_.rbegin(), rounds_.rend(), [&](const Round& round) {
        return !round.turn && !round.unplayed && combo_count(round.combo_line) == combo_count(combo_line);
    });
    if (withdrawn != rounds_.rend()) rounds_.erase(std::next(withdrawn).base());
}

void DeviceSession::watch_alert() {
    if (!options_.answers_alerts) return;
    const QNAlertView::Ref alert = UIHandler::instance().bridge().alert();
    const std::string message = alert ? alert->message() : std::string();
    if (alert == alert_seen_.lock() && message == message_seen_) return;
    alert_seen_ = alert;
    message_seen_ = message;
    answer_due_.reset();
    // The planning alert turns into the result; the user waits for it.
    if (!alert || message == kPlanning) return;
    answer_due_ = now() + kAlertSeconds;
    // Nothing else need happen meanwhile for the session to look again.
    platform::main_queue().post_after(static_cast<std::uint64_t>(kAlertSeconds * 1e9), [] {});
}

// As the user does once the alert has been read: a planned route is
// confirmed, any other alert closed.
void DeviceSession::answer_alert() {
    answer_due_.reset();
    const QNAlertView::Ref alert = UIHandler::instance().bridge().alert();
    if (!alert || alert != alert_seen_.lock()) return;
    write_frame("alert-" + std::to_string(++alerts_answered_));
    const int button = alert->message().starts_with(kRouteConfirmation) ? 1 : 0;
    const FingerWatch::Unnoted own_finger(finger_);
    if (actions_.tap_title(alert->obj()->button_title(button)) == DeviceActions::TitleTap::not_shown) {
        // Not drawn yet: looked at again a moment later.
        alert_seen_.reset();
    }
}

// A frame that cannot be written ends the run: its output would be short.
void DeviceSession::write_frame(const std::string& name) {
    if (!options_.frames || output_failed_) return;
    const std::filesystem::path path = *options_.frames / (name + ".png");
    if (std::string error; !save_png(path, shell_.screenshot(), error)) {
        output_failed_ = true;
        say_("cannot write " + error);
        if (loop_ticking_ && !ended_by_session_) end_loop();
    }
}

void DeviceSession::end_loop() {
    ended_by_session_ = true;
    Mainloop::instance().stop();
}

Summary DeviceSession::summary() const {
    Summary summary;
    summary.stuck = stuck_;
    double plan_seconds = 0;
    int timed = 0;
    for (const Round& round : rounds_) {
        if (!round.turn) continue;
        ++summary.rounds;
        summary.combos += round.turn->combos();
        if (round.plan_seconds) {
            plan_seconds += *round.plan_seconds;
            ++timed;
        }
    }
    if (summary.rounds > 0) summary.mean_combos = static_cast<double>(summary.combos) / summary.rounds;
    if (timed > 0) summary.mean_plan_ms = plan_seconds * 1000 / timed;
    return summary;
}

} // namespace qn::emulator
