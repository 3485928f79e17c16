#include "emulator/qn-device/device-session.h"

#include "command-line/counted.h"
#include "command-line/output-folder.h"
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
#include "tweak/runtime/touch-sender.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/ui-handler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace qn::emulator {
namespace {

constexpr const char* kNotInGame = "Not in the game";
constexpr const char* kDecoding = "Decoding...";
// The controller's tips as the loop starts and stops.
constexpr const char* kLoopStarted = "start mainloop";
constexpr const char* kPassStarted = "start once";
constexpr const char* kLoopStopped = "stop mainloop";
// The system logs each call of its end of the link to the client.
constexpr std::string_view kLinkHandler = "handle_client_";

double now() { return fundamental::time::absolute_time(); }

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

} // namespace

std::string summary_line(const Summary& summary) {
    char line[160];
    std::snprintf(line, sizeof line, "rounds=%d combos=%d mean_combos=%.2f mean_plan_ms=%.1f stuck=%d", summary.rounds,
                  summary.combos, summary.mean_combos, summary.mean_plan_ms, summary.stuck ? 1 : 0);
    return line;
}

void DeviceSession::LogLines::write(std::string_view line) {
    const std::size_t link = line.find(kLinkHandler);
    if (link == std::string_view::npos) return;
    std::lock_guard lock(mutex_);
    logged_.emplace_back(line.substr(link));
}

void DeviceSession::LogLines::report(std::string_view line) {
    std::lock_guard lock(mutex_);
    reports_.emplace_back(logged_text(line));
}

std::vector<std::string> DeviceSession::LogLines::take_reports() {
    std::lock_guard lock(mutex_);
    return std::exchange(reports_, {});
}

std::vector<std::string> DeviceSession::LogLines::take_logged() {
    std::lock_guard lock(mutex_);
    return std::exchange(logged_, {});
}

DeviceSession::DeviceSession(DeviceShell& shell, SessionOptions options, std::function<void(const std::string&)> say)
    : shell_(shell), options_(std::move(options)), say_(std::move(say)),
      installed_(platform::Services{.system_log = &log_lines_}),
      actions_(shell, [](double seconds) { fundamental::system::sleep(seconds); }) {}

DeviceSession::~DeviceSession() {
    shell_.set_touch_listener({});
    fundamental::Debug::instance().set_enable(false);
}

std::string DeviceSession::start(bool start_loop) {
    std::string error = begin(start_loop);
    say_reports();
    return error;
}

std::string DeviceSession::begin(bool start_loop) {
    if (std::string error; options_.frames && !command_line::make_output_folder(*options_.frames, error)) return error;
    game_ = shell_.front_game();
    if (!game_) return "no game in front";

    // The controller the tweak library built in the home screen, and the
    // loop, which tells of its results; then the preference file under the
    // device root.
    UIHandler& controller = UIHandler::instance();
    watching_.emplace_back(controller.bridge().shown_signal.connect(
        [this](UIHandlerBridge::Shown what, const std::string& text) { happened(UIHandlerBridge::Entry{what, text}); }));
    // Each on the main queue, as the loop hands a result over: the combo
    // line reads the settings as they are then.
    RouteSignals& results = Mainloop::instance().route_signals();
    watching_.emplace_back(results.planned.connect([this](const PlannedRoute& route) {
        happened(Planned{route, route.route.combo_line_message(), shell_.game_of(route.pid)});
    }));
    watching_.emplace_back(
        results.withdrawn.connect([this](const PlannedRoute& route) { happened(Withdrawn{route.number}); }));
    watching_.emplace_back(results.to_confirm.connect(
        [this](const PlannedRoute&) { happened(ToConfirm{UIHandler::instance().bridge().alert()}); }));
    shell_.set_touch_listener([this](const ScreenTouch& touch) { happened(touch); });
    // On the main queue, at the replay step that ends it.
    watching_.emplace_back(TouchSender::instance().ended_simulate_signal.connect([this](const Point&) {
        if (g_app_settings.window_shown) happened(EndedUnderScreen{});
    }));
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

    // The link's handlers report their calls only in the log.
    fundamental::Debug& log = fundamental::Debug::instance();
    log.set_level(1);
    log.set_enable(true);

    last_poll_ = now();
    if (start_loop) start_auto();
    return {};
}

void DeviceSession::start_auto() {
    Mainloop::instance().start(g_game_settings.preferences.mainloop_timer);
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

void DeviceSession::happened(Happening happening) {
    std::lock_guard lock(happened_mutex_);
    happened_.push_back(std::move(happening));
}

bool DeviceSession::poll() {
    const double time = now();
    if (was_due_) stalled_ += time - last_poll_;
    last_poll_ = time;
    say_reports();
    follow_front_game();
    std::vector<Happening> happenings;
    {
        std::lock_guard lock(happened_mutex_);
        happenings.swap(happened_);
    }
    for (const Happening& happening : happenings) std::visit([this](const auto& each) { take(each); }, happening);
    watch_alert();
    if (answer_due_ && now() >= *answer_due_) answer_alert();
    take_turns();
    if (game_playing() && fingers_down_.empty() && Mainloop::instance().at_rest() && game_->at_rest()) {
        // The game is quiet with every replay over: a round of it without its turn gets none.
        for (Round& round : rounds_) {
            if (waiting(round) && round.game == game_) say_unplayed(round, "the game never moved");
        }
    }
    const bool is_over = over();
    was_due_ = due();
    const Summary now_summary = summary();
    std::lock_guard lock(summary_mutex_);
    summary_at_last_poll_ = now_summary;
    return is_over;
}

Summary DeviceSession::summary_at_last_poll() const {
    std::lock_guard lock(summary_mutex_);
    return summary_at_last_poll_;
}

// A game killed and launched again, or another game launched, is watched from then on.
void DeviceSession::follow_front_game() {
    if (std::shared_ptr<EmulatedGame> front = shell_.front_game(); front && front != game_) game_ = std::move(front);
}

// The fingers the system puts down after a result was handed over replay
// it; a finger of the person's plays no round.
void DeviceSession::take(const ScreenTouch& touch) {
    using platform::ui::TouchPhase;
    if (touch.phase == TouchPhase::began) {
        fingers_down_.insert(touch.number);
        if (touch.synthetic) last_system_finger_ = touch.number;
    }
    if (touch.phase == TouchPhase::ended) fingers_down_.erase(touch.number);
    if (touch.phase == TouchPhase::began && touch.synthetic && !rounds_.empty() && waiting(rounds_.back())) {
        Round& handed = rounds_.back();
        handed.touches.push_back(touch.number);
        // Its first touch fell elsewhere: the game it was planned for never moved.
        if (handed.touches.size() == 1 && (!touch.game || touch.game != handed.game)) {
            say_unplayed(handed, "the game never moved");
        }
    }
    const auto round = std::find_if(rounds_.begin(), rounds_.end(), [&](const Round& each) {
        return std::find(each.touches.begin(), each.touches.end(), touch.number) != each.touches.end();
    });
    if (round == rounds_.end()) return;
    if ((touch.phase == TouchPhase::cancelled || touch.covered) && waiting(*round)) {
        say_unplayed(*round, "the replay was cut");
    }
    if (touch.phase == TouchPhase::began || touch.phase == TouchPhase::moved) round->finger.push_back(touch.point);
}

void DeviceSession::take(EndedUnderScreen) {
    const auto round = std::find_if(rounds_.begin(), rounds_.end(), [this](const Round& each) {
        return std::find(each.touches.begin(), each.touches.end(), last_system_finger_) != each.touches.end();
    });
    if (round != rounds_.end() && waiting(*round)) say_unplayed(*round, "the replay was cut");
}

// Each round's turn is the game's move one of its replay's touches made.
void DeviceSession::take_turns() {
    for (std::size_t i = 0; i < rounds_.size(); ++i) {
        Round& round = rounds_[i];
        if (!waiting(round) || !round.game) continue;
        if (!round.touches.empty()) {
            const std::vector<TurnResult> turns = round.game->turns();
            const auto turn = std::find_if(turns.begin(), turns.end(), [&](const TurnResult& each) {
                return std::find(round.touches.begin(), round.touches.end(), each.touch) != round.touches.end();
            });
            if (turn != turns.end()) {
                round.turn = *turn;
                const std::string number = std::to_string(i + 1);
                say_("round " + number + " played: the game counted " +
                     command_line::counted(turn->combos(), "combo", "combos") + ", " +
                     std::to_string(turn->first_layer_combos()) + " in the first layer");
                write_frame("round-" + number);
                progress();
                continue;
            }
        }
        // A killed app's game stands still: no turn comes after.
        if (!shell_.runs(round.game)) say_unplayed(round, "the game ended");
    }
}

void DeviceSession::say_unplayed(Round& round, const std::string& why) {
    close_round(round, "not played: " + why);
}

void DeviceSession::close_round(Round& round, const std::string& how) {
    round.unplayed = true;
    const auto number = static_cast<std::size_t>(&round - rounds_.data()) + 1;
    say_("round " + std::to_string(number) + " " + how);
    progress();
}

// A game still moving after a replay is not waited for: its count of the
// move never comes.
void DeviceSession::close_moving_rounds() {
    for (Round& round : rounds_) {
        if (waiting(round) && !round.touches.empty() && round.game && !round.game->at_rest()) {
            close_round(round, "not counted: the run ended before the game came to rest");
        }
    }
}

void DeviceSession::progress() {
    stalled_ = 0;
}

// Something of the loop is under way or due: a tick's pass, a replay, a
// turn; while a screen the person opened keeps the loop's state, nothing
// of it can be.
bool DeviceSession::due() {
    Mainloop& loop = Mainloop::instance();
    if (!loop_started_ || loop.state_held_for_screen() || held_by_alert()) return false;
    return loop_ticking_ || !loop.at_rest() || std::any_of(rounds_.begin(), rounds_.end(), waiting);
}

bool DeviceSession::held_by_alert() {
    return UIHandler::instance().bridge().alert() && !answer_due_ && Mainloop::instance().idle();
}

void DeviceSession::rest_anew() {
    rest_since_ = now();
    rest_wake_asked_ = false;
}

bool DeviceSession::over() {
    // The run's end waits for nothing more than the loop's rest.
    if (ending_ && resting()) return true;
    if (!loop_started_) return false;
    if (stuck_) return true; // said once: the window goes on polling a session that is over
    // The rounds asked for count over the whole run; the loop's own count
    // starts afresh at each "Auto", and ends the loop itself when it ran out.
    if (loop_ticking_ && !ended_by_session_ && static_cast<int>(rounds_.size()) >= options_.rounds &&
        !Mainloop::instance().rounds_run_out()) {
        end_loop();
    }
    if (!resting()) {
        rest_anew();
    } else if (!rest_wake_asked_) {
        // On the virtual clock nothing else may fall due meanwhile.
        rest_wake_asked_ = true;
        const double left = std::max(0.0, rest_since_ + kRestSeconds - now());
        platform::main_queue().post_after(static_cast<std::uint64_t>(std::ceil(left * 1e9)), [] {});
    }
    // An alert nobody answers holds the loop as a stop would.
    if ((!loop_ticking_ || held_by_alert()) && now() - rest_since_ >= kRestSeconds) return true;
    if (stalled_ > kStuckSeconds) {
        stuck_ = true;
        if (loop_ticking_ && !ended_by_session_) end_loop();
        say_("no progress for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s; ended the loop");
        return true;
    }
    return false;
}

void DeviceSession::end() {
    if (ending_) return;
    ending_ = true;
    answer_due_.reset();
    // What the loop showed so far, a start among it.
    poll();
    if (!ended_by_session_ && (loop_started_ || !Mainloop::instance().at_rest())) end_loop();
    // As the home screen's process ending would: nothing more of the loop
    // starts or shows, what it has yet to replay is withdrawn and a replay
    // under way is cut.
    Mainloop::instance().end_for_good();
    poll();
    close_moving_rounds();
}

bool DeviceSession::at_rest() {
    poll();
    return resting();
}

bool DeviceSession::drained() {
    poll();
    Mainloop& loop = Mainloop::instance();
    if (loop.state_held_for_screen() && !loop.at_rest()) UIHandler::instance().deactivate();
    return resting() && loop.at_rest();
}

// A replay into a game that has left the front, or is stopped under a
// screen the person left up, comes to rest no sooner.
bool DeviceSession::game_playing() {
    return shell_.front_game() == game_ && !(Mainloop::instance().state_held_for_screen() && game_->stopped());
}

bool DeviceSession::resting() {
    Mainloop& loop = Mainloop::instance();
    const bool rested = !game_playing() || std::none_of(rounds_.begin(), rounds_.end(), waiting);
    // A pass that waits for that screen goes no further.
    return rested && fingers_down_.empty() && !answer_due_ &&
           (loop.at_rest() || loop.state_held_for_screen() || held_by_alert());
}

void DeviceSession::say_reports() {
    for (const std::string& report : log_lines_.take_reports()) say_("problem: " + report);
    for (const std::string& line : log_lines_.take_logged()) say_("the system logged " + line);
}

void DeviceSession::take(const UIHandlerBridge::Entry& shown) {
    const std::string& text = shown.text;
    if (shown.what == UIHandlerBridge::Shown::BannerOpened) {
        say_("the client opened a banner's ad");
        return;
    }
    if (shown.what != UIHandlerBridge::Shown::Tip) {
        say_("alert: " + text);
        return;
    }
    // The round's line says it.
    if (round_tip_ == text) {
        round_tip_.reset();
        return;
    }
    say_(text);
    if (text == kLoopStarted || text == kPassStarted) {
        loop_started_ = true;
        loop_ticking_ = text == kLoopStarted;
        ended_by_session_ = false;
        rest_anew();
    }
    if (text == kLoopStopped || text == kNotInGame) {
        loop_ticking_ = false;
        rest_anew();
    }
    if (text == kDecoding) write_frame("pass-" + std::to_string(++passes_));
}

// A round begins as the loop hands its result over, for the game the
// result was planned for.
void DeviceSession::take(const Planned& planned) {
    Round round;
    round.number = planned.route.number;
    round.combo_line = planned.combo_line;
    round.planned = planned.route.board;
    round.plan_seconds = planned.route.route.algorithm_time;
    round.game = planned.game;
    // The tip's combo line ends in a blank; the round's line does not.
    say_("round " + std::to_string(rounds_.size() + 1) + " planned: " +
         std::string(fundamental::string::trimmed(round.combo_line)) + (planned.route.confirmed ? " (confirmed)" : ""));
    if (!planned.route.confirmed) round_tip_ = planned.combo_line;
    rounds_.push_back(std::move(round));
    progress();
}

// The loop did not play the result: its game left the front, or a screen
// or another replay was in the way. Cut while its game still runs, in
// front or behind; else the game ended.
void DeviceSession::take(Withdrawn withdrawn) {
    const auto round = std::find_if(rounds_.begin(), rounds_.end(),
                                    [&](const Round& each) { return each.number == withdrawn.number; });
    if (round == rounds_.end() || !waiting(*round)) return;
    const bool runs = round->game && shell_.runs(round->game);
    say_unplayed(*round, runs ? "the replay was cut" : "the game ended");
}

void DeviceSession::take(ToConfirm to_confirm) {
    confirmation_ = to_confirm.alert;
}

void DeviceSession::watch_alert() {
    if (!options_.answers_alerts || ending_) return;
    const QNAlertView::Ref alert = UIHandler::instance().bridge().alert();
    const std::string message = alert ? alert->message() : std::string();
    if (alert == alert_seen_.lock() && message == message_seen_) return;
    // What a pass shows while it is at work may turn into its result: the
    // user waits for the pass to end.
    if (alert && !Mainloop::instance().idle()) {
        answer_due_.reset();
        return;
    }
    alert_seen_ = alert;
    message_seen_ = message;
    answer_due_.reset();
    if (!alert) return;
    answer_due_ = now() + kAlertSeconds;
    // Nothing else need happen meanwhile for the session to look again.
    platform::main_queue().post_after(static_cast<std::uint64_t>(kAlertSeconds * 1e9), [] {});
}

// As the user does once the alert has been read: a result is confirmed,
// any other alert closed.
void DeviceSession::answer_alert() {
    answer_due_.reset();
    const QNAlertView::Ref alert = UIHandler::instance().bridge().alert();
    if (!alert || alert != alert_seen_.lock()) return;
    write_frame("alert-" + std::to_string(++alerts_answered_));
    const int button = alert == confirmation_.lock() ? 1 : 0;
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
    for (const Round& round : rounds_) {
        if (!round.turn) continue;
        ++summary.rounds;
        summary.combos += round.turn->combos();
        plan_seconds += round.plan_seconds;
    }
    if (summary.rounds > 0) {
        summary.mean_combos = static_cast<double>(summary.combos) / summary.rounds;
        summary.mean_plan_ms = plan_seconds * 1000 / summary.rounds;
    }
    return summary;
}

} // namespace qn::emulator
