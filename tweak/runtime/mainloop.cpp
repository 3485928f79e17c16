#include "tweak/runtime/mainloop.h"

#include "qn/fundamental/time-sayer.h"
#include "qn/fundamental/utility.h"
#include "qn/jailbreak/system.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/application.h"
#include "tweak/runtime/mainloop-private.h"
#include "tweak/runtime/touch-process.h"
#include "tweak/runtime/touch-sender.h"
#include "tweak/runtime/ui-handler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace qn {

using namespace mainloop_status;

namespace {

constexpr double kConfirmedReplayDelay = 1.5;

// Results the loop accepts for a run-times entry: F(entry + 4).
std::uint64_t rounds_for_run_times(std::uint8_t run_times) {
    std::uint64_t previous = 1;
    std::uint64_t current = 1; // F(2)
    for (unsigned n = 2; n < run_times + 4u; ++n) {
        const std::uint64_t following = previous + current;
        previous = current;
        current = following;
    }
    return current;
}

} // namespace

namespace mainloop_status {
namespace {

// Decided on the main queue, where the loop ends for good: a text on its
// way from a job as the loop ends is not shown.
void show_unless_ended(const std::function<void(UIHandler&)>& show) {
    fundamental::system::sync_on_main_thread([&show] {
        if (!Mainloop::instance().ended_for_good()) show(UIHandler::instance());
    });
}

} // namespace

void tip(const std::string& text) {
    show_unless_ended([&text](UIHandler& handler) { handler.show_tip_message(text); });
}

void alert(const std::string& text) {
    show_unless_ended([&text](UIHandler& handler) { handler.show_alert_message(text); });
}

void alert_and_confirm(const std::string& text) {
    show_unless_ended([&text](UIHandler& handler) { handler.show_alert_and_confirm_message(text); });
}

} // namespace mainloop_status

Mainloop& Mainloop::instance() {
    static Mainloop loop;
    return loop;
}

Mainloop::Mainloop() : d(std::make_unique<PRIVATE>()) {
    fundamental::system::set_ignore_sigpipe();
    g_app_settings.init();

    TouchSender& sender = TouchSender::instance();
    d->connections.emplace_back(
        sender.will_begin_simulate_signal.connect([this](const Point& p) { on_will_begin_simulate(p); }));
    d->connections.emplace_back(sender.begin_simulate_signal.connect([this](const Point& p) { on_begin_simulate(p); }));
    d->connections.emplace_back(
        sender.will_ended_simulate_signal.connect([this](const Point& p) { on_will_ended_simulate(p); }));
    d->connections.emplace_back(sender.ended_simulate_signal.connect([this](const Point& p) { on_ended_simulate(p); }));

    UIHandler& handler = UIHandler::instance();
    d->connections.emplace_back(handler.alert_dismiss_signal.connect([this] { on_alert_dimiss(); }));
    d->connections.emplace_back(handler.alert_confirm_signal.connect([this] { on_alert_confirm(); }));
    d->connections.emplace_back(handler.alert_cancel_signal.connect([this] { on_alert_cancel(); }));
}

Mainloop::~Mainloop() = default;

RouteSignals& Mainloop::route_signals() {
    return d->signals;
}

void Mainloop::with_state(std::function<void()> operation) {
    // A pass's own calls already hold it.
    if (!platform::main_queue().is_main_thread()) {
        operation();
        return;
    }
    d->turns.run(std::move(operation));
}

void Mainloop::hold_state_for_screen() {
    d->turns.hold_for_screen();
}

void Mainloop::release_state_for_screen() {
    d->turns.release_for_screen();
}

bool Mainloop::state_held_for_screen() const {
    return d->turns.held_for_screen();
}

void Mainloop::post(LoopPosts::Kind kind, std::function<void()> command, double delay) {
    if (d->ended) return;
    d->posts.post(kind, std::move(command), delay);
}

void Mainloop::post_unless_stopped(std::function<void()> command, double delay) {
    post(LoopPosts::Kind::command, std::move(command), delay);
}

bool Mainloop::idle() const {
    using Kind = LoopPosts::Kind;
    if (d->work.busy() || d->touching || d->turns.waiting()) return false;
    if (d->posts.pending(Kind::step) || d->posts.pending(Kind::command) || d->posts.pending(Kind::pass)) return false;
    // A stopped loop starts no pass once its replay has settled: the
    // settling counts only for what waits for the board to rest.
    return !d->simulating || (d->paused && d->after_replay.empty());
}

bool Mainloop::at_rest() const {
    return idle() && !d->posts.pending(LoopPosts::Kind::tick);
}

void Mainloop::queue_pass(std::function<void()> job, double delay) {
    d->work.run(
        [this, job = std::move(job)] {
            // A loop ended for good runs no job it had queued.
            if (d->ended) return;
            d->turns.take();
            const struct GiveBack {
                StateTurns& turns;
                ~GiveBack() { turns.give_back(); }
            } give_back{d->turns};
            job();
        },
        delay);
}

bool Mainloop::pass_sleep(double seconds, std::uint64_t index) {
    // In slices: a stop ends the wait within one. Below a microsecond
    // there is nothing left to sleep.
    constexpr double kSlice = 0.05;
    constexpr double kLeast = 1e-6;
    const auto current = [index] { return index == g_algorithm_index; };
    const double until = fundamental::time::absolute_time() + seconds;
    d->turns.give_back();
    for (double left = seconds; left >= kLeast && current(); left = until - fundamental::time::absolute_time()) {
        fundamental::system::sleep(std::min(left, kSlice));
    }
    d->turns.take();
    return current();
}

bool Mainloop::pass_under_way() const {
    return d->work.busy() || d->simulating || d->touching;
}

void Mainloop::start(double period) {
    tip("start mainloop");
    with_state([this, period] {
        d->touching = false;
        d->simulating = false;
        d->running = true;
        d->paused = false;
        d->interval = period;
        const std::uint8_t run_times = g_game_settings.run_times;
        d->counts_rounds = run_times != 0;
        d->rounds_left = d->counts_rounds ? rounds_for_run_times(run_times) : 0;
        next();
    });
}

void Mainloop::start_once() {
    tip("start once");
    // A second Once joins the one still planning or replaying.
    if (d->once_generation == d->pass_generation && pass_under_way()) return;
    d->touching = false;
    d->simulating = false;
    const std::uint64_t generation = ++d->pass_generation;
    d->once_generation = generation;
    queue_pass([this, generation] { do_frame_move(generation); }, 0.016);
}

void Mainloop::stop() {
    tip("stop mainloop");
    ++g_algorithm_index;
    ++d->pass_generation;
    const auto halt = [this] {
        d->running = false;
        d->paused = true;
        d->interval = 0;
    };
    halt();
    // Again after what waits for the state: a start asked for earlier stays stopped.
    if (platform::main_queue().is_main_thread() && d->turns.waiting()) with_state(halt);
    // At rest now, not at the next tick: what the loop and its buttons had
    // pending ends with it.
    d->posts.cancel(LoopPosts::Kind::tick);
    d->scheduled = false;
    d->posts.cancel(LoopPosts::Kind::command);
    d->posts.cancel(LoopPosts::Kind::pass);
    // The boundary pass's tap taps all the same lifted now: nothing waits for it.
    if (platform::main_queue().is_main_thread() && d->boundary_tap != 0 && d->replay_down == d->boundary_tap) {
        TouchProcess::get().end_now();
    }
}

void Mainloop::end_for_good() {
    // Ended first: the stop says nothing either.
    d->ended = true;
    stop();
    // What was to replay, or waited for a replay, goes with the loop.
    d->posts.cancel(LoopPosts::Kind::step);
    d->after_replay.clear();
    for (const auto& [key, route] : std::exchange(d->due, {})) withdraw(route);
    if (const auto cut = std::exchange(d->replaying, std::nullopt)) withdraw(*cut);
    TouchProcess::get().end_now();
}

bool Mainloop::ended_for_good() const {
    return d->ended;
}

void Mainloop::next() {
    const double interval = d->interval;
    if (!d->running || std::fabs(interval) < FLT_EPSILON) return;
    // One tick queued at a time, whichever queue asks.
    if (d->scheduled.exchange(true)) return;
    post(LoopPosts::Kind::tick, [this] { frame_move(); }, interval);
}

void Mainloop::frame_move() {
    d->scheduled = false;
    if (!executable()) {
        tip(kStatusNotGame);
        return;
    }
    // A boundary pass whose tap and job are yet to come is under way too.
    const bool pass_under_way = d->work.running() || d->posts.pending(LoopPosts::Kind::pass);
    if (!d->paused && !d->simulating && !d->touching && !g_app_settings.window_shown && !pass_under_way) {
        tip(kStatusDecoding);
        const std::uint64_t generation = d->pass_generation;
        queue_pass([this, generation] { do_frame_move(generation); }, 0.016);
    }
    next();
}

bool Mainloop::rounds_run_out() const {
    return d->counts_rounds && d->rounds_left == 0;
}

bool Mainloop::executable() const {
    if (rounds_run_out()) return false;
    if (Application::instance().application() == GameType::NoGame) return false;
    if (jailbreak::System::instance().is_locked()) return false;
    return d->running;
}

void Mainloop::do_frame_move(std::uint64_t generation) {
    fundamental::TimeSayer timer("do_frame_move");
    analysis();
    if (generation != d->pass_generation) {
        tip(kStatusRejectAnalysis);
        return;
    }
    if (g_game_settings.game_type == GameType::TOS) {
        do_frame_move_tos();
    } else {
        normal_planning();
    }
}

void Mainloop::set_solution(const Solution& route) {
    with_state([this, route] {
        d->solution = route;
        // Planned on the board the simulator read.
        d->solution_pid = d->board_pid;
    });
}

cv::Mat Mainloop::screenshot() const {
    std::lock_guard lock(d->analysis_mutex);
    return d->screenshot;
}

const GameBoard& Mainloop::board() const {
    return d->board;
}

void Mainloop::on_will_begin_simulate(const Point&) {
    d->replay_down = ++d->replays_begun;
    d->touching = true;
}

void Mainloop::on_ended_simulate(const Point&) {
    d->touching = false;
    d->replay_down = 0;
    // A replay cut before the finger left its first point played nothing.
    if (TouchProcess::get().done == 0 && d->replaying) withdraw(*d->replaying);
    d->replaying.reset();
    replay_over();
}

void Mainloop::on_alert_dimiss() {
    d->confirming.reset();
}

void Mainloop::on_alert_confirm() {
    // The confirmed result is replayed on the app it was planned for, and
    // withdrawn at once when that app is no longer in front.
    if (auto result = std::exchange(d->confirming, std::nullopt)) {
        result->confirmed = true;
        hand_over(*result);
        with_state([this, result = *result] {
            if (game_in_front(result.pid)) {
                replay(result, kConfirmedReplayDelay);
            } else {
                withdraw(result);
            }
        });
        return;
    }
    simulate(kConfirmedReplayDelay);
}

void Mainloop::on_alert_cancel() {
    with_state([this] {
        if (g_game_settings.preferences.stop_planning_cancel) stop();
    });
}

} // namespace qn
