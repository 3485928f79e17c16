#include "tweak/runtime/touch-process.h"

#include "qn/fundamental/utility.h"
#include "qn/jailbreak/system.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/application.h"
#include "tweak/runtime/touch-sender.h"

#include <algorithm>

namespace qn {
namespace {

// No replay step is shorter than this.
constexpr double kShortestStep = 0.01;
// PAD takes the first touch only after a tap-like down and up.
constexpr double kPadStartPause = 0.25;

double step_after(const TouchEvent& event) {
    return std::max(static_cast<double>(event.delay), kShortestStep);
}

} // namespace

TouchProcess& TouchProcess::get() {
    static TouchProcess process;
    return process;
}

void TouchProcess::reset() {
    touch_id = -1;
    running = false;
    done = 0;
    queue.clear();
}

bool TouchProcess::simulate(int, jailbreak::SimulateTouch::event_t type, const Point& point) {
    return jailbreak::SimulateTouch::simulate({static_cast<float>(point.x), static_cast<float>(point.y), type});
}

void TouchProcess::run(const Point& point) {
    TouchSender::instance().will_begin_simulate_signal(point);
    pid = jailbreak::System::instance().application_pid();
    touch_id = simulate(0, jailbreak::SimulateTouch::touching, point);
    if (g_game_settings.game_type == GameType::PAD) {
        fundamental::system::sleep(kPadStartPause);
        simulate(0, jailbreak::SimulateTouch::lifted, point);
        fundamental::system::sleep(kPadStartPause);
        // Another app may have come to the front meanwhile: the finger stays
        // up, and the first step ends the replay.
        if (Application::instance().in_front(pid)) touch_id = simulate(0, jailbreak::SimulateTouch::touching, point);
    }
    for (auto& event : queue) event.touch_id = touch_id;
    running = true;
    fundamental::system::perform([] { TouchProcess::get().frame_move(); }, 0.02);
}

void TouchProcess::frame_move() {
    if (!running) return;
    if (queue.empty()) {
        reset();
        return;
    }
    auto& sender = TouchSender::instance();
    if (done == first) {
        sender.begin_simulate_signal(last.point);
        // A slot that replaced the route with nothing ended it.
        if (queue.empty()) {
            reset();
            return;
        }
    }

    // Not a touch more once the game the finger went down on has left the
    // front: what is there now is not what the route was planned for.
    if (!Application::instance().in_front(pid)) {
        end_now();
        return;
    }
    const TouchEvent event = queue.front();
    simulate(0, jailbreak::SimulateTouch::touching, event.point);
    if (queue.size() == 1) {
        sender.will_ended_simulate_signal(event.point);
        // A slot may have handed over a new route to go on with.
        if (queue.size() == 1) {
            delay_ended(event);
            sender.ended_simulate_signal(event.point);
        }
    }

    if (!g_app_settings.window_shown) {
        last = event;
        // After a replacement the front is the new route's first event, at
        // the finger's cell; an empty replacement leaves nothing to drop.
        if (!queue.empty()) queue.pop_front();
        ++done;
        fundamental::system::perform([] { TouchProcess::get().frame_move(); }, step_after(event));
        return;
    }
    // A window covers the game: the finger lifts under it, where this step put it.
    delay_ended(event);
    sender.ended_simulate_signal(event.point);
    reset();
}

void TouchProcess::end_now() {
    if (!running) return;
    // Before its first step the finger is where the replay put it down.
    const Point point = done == 0 && !queue.empty() ? queue.front().point : last.point;
    simulate(0, jailbreak::SimulateTouch::lifted, point);
    TouchSender::instance().ended_simulate_signal(point);
    reset();
}

void TouchProcess::delay_ended(const TouchEvent& event) {
    const Point point = event.point;
    fundamental::system::perform([point] { TouchProcess::get().simulate(0, jailbreak::SimulateTouch::lifted, point); },
                                 step_after(event));
}

Point TouchProcess::lastpos() const {
    return queue.empty() ? Point{} : queue.back().point;
}

} // namespace qn
