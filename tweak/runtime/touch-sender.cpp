#include "tweak/runtime/touch-sender.h"

#include "tweak/model/settings.h"
#include "tweak/runtime/touch-process.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace qn {
namespace {

// Beyond this many points a human finger does not jump in one step.
constexpr float kLongJump = 200;

float step_time(float duration, std::size_t points, float min_step) {
    float step = duration / static_cast<float>(points + 3);
    if (step < min_step) step = min_step;
    if (!(step < 0.1f)) step = 0.1f;
    return step;
}

float distance(const Point& a, const Point& b) {
    const auto dx = static_cast<float>(a.x - b.x);
    const auto dy = static_cast<float>(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

int platform_random() {
    return std::rand() % 100;
}

} // namespace

TouchSender& TouchSender::instance() {
    static TouchSender sender;
    return sender;
}

TouchSender::TouchSender() : random_(platform_random) {}

void TouchSender::set_random_source(RandomSource source) {
    random_ = source ? std::move(source) : RandomSource(platform_random);
}

int TouchSender::random() {
    return random_();
}

bool TouchSender::click(const Point& point) {
    auto& process = TouchProcess::get();
    if (process.running) return false;
    process.reset();
    const auto delay = static_cast<float>(g_game_settings.preferences.min_move);
    process.queue.push_back({-1, point, delay});
    process.queue.push_back({-1, point, delay});
    process.run(point);
    return true;
}

bool TouchSender::simulate(const std::vector<Point>& route, float duration, float min_step) {
    auto& process = TouchProcess::get();
    if (process.running || route.empty()) return false;
    process.reset();
    queue_route(route, duration, min_step, true);
    process.run(route.front());
    return true;
}

void TouchSender::replace(const std::vector<Point>& route, float min_step) {
    TouchProcess::get().queue.clear();
    queue_route(route, 1.0f, min_step, false);
}

void TouchSender::queue_route(const std::vector<Point>& route, float duration, float min_step, bool drag) {
    auto& process = TouchProcess::get();
    const std::size_t n = route.size();
    const float step = step_time(duration, n, min_step);
    const double cell = g_game_settings.layout.screen_rune_width();
    const double base_delay =
        std::min(std::max(static_cast<double>(duration) / static_cast<double>(n + 3) * 0.75, double{min_step}), 0.1);

    for (std::size_t i = 0; i < n; ++i) {
        TouchEvent event{process.touch_id, route[i], step};
        if (g_game_settings.personate) {
            const double jitter = cell * 0.1;
            event.point.x += jitter * (random() - 50) / 100;
            event.point.y += jitter * (random() - 50) / 100;
            event.delay = static_cast<float>(base_delay + random() * 0.0005);
            if (!process.queue.empty()) {
                const Point previous = process.queue.back().point;
                if (distance(previous, event.point) > kLongJump) {
                    const double nudge = cell * 0.01;
                    TouchEvent mid{process.touch_id, {}, drag ? 0.01f : 0.01f * event.delay};
                    mid.point.x = (event.point.x + previous.x) / 2 + nudge * (random() - 50) / 100;
                    mid.point.y = (event.point.y + previous.y) / 2 + nudge * (random() - 50) / 100;
                    process.queue.push_back(mid);
                }
            }
        }
        process.queue.push_back(event);
        if (drag && i == 1) process.first = static_cast<std::uint32_t>(process.queue.size());
    }
}

} // namespace qn
