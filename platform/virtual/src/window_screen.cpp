/*
 * Keeps a simulated screen of windows from several processes, composes them into one bitmap and
 * routes touches to them. Each process gets one Server from server_for, and attaching a window
 * through it adds an entry to the shared State and returns a Surface. The Surface's present calls
 * store the window's latest content, and destroying it drops the entry. State's mutex guards the
 * entries, the front process and a change counter that each altering call bumps. compose, touch,
 * takes_touch and the title lookups all use one topmost-first order: system windows first, then
 * higher levels, then later-shown windows.
 */
#include "qn/platform/virtual/window_screen.h"

#include "qn/platform/ui/window.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace qn::platform::simulated {
namespace {

// Lays premultiplied B G R A pixels over R G B X ones at (left, top).
void blend(const cv::Mat& over, cv::Mat& screen, int left, int top) {
    // Clips the overlay to the screen, so a window partly off screen blends only its visible part.
    // With left = -10, area.x is 0 and each source row starts 10 pixels in.
    const cv::Rect area = cv::Rect(left, top, over.cols, over.rows) & cv::Rect(0, 0, screen.cols, screen.rows);
    for (int y = area.y; y < area.y + area.height; ++y) {
        const auto* from = over.ptr<std::uint8_t>(y - top) + 4 * (area.x - left);
        auto* to = screen.ptr<std::uint8_t>(y) + 4 * area.x;
        for (int x = 0; x < area.width; ++x, from += 4, to += 4) {
            const unsigned alpha = from[3];
            // A fully transparent pixel leaves the screen pixel as it is; the screen's fourth byte
            // is never written.
            if (alpha == 0) continue;
            const unsigned keep = 255 - alpha;
            // Source colour is already scaled by alpha, so only the screen side is scaled. With
            // alpha 128, keep is 127 and a screen byte of 200 becomes (200 * 127 + 127) / 255 =
            // 100 plus the source byte. The + 127 rounds to nearest, and source indices 2, 1, 0
            // swap B G R into R G B.
            to[0] = static_cast<std::uint8_t>(from[2] + (to[0] * keep + 127) / 255);
            to[1] = static_cast<std::uint8_t>(from[1] + (to[1] * keep + 127) / 255);
            to[2] = static_cast<std::uint8_t>(from[0] + (to[2] * keep + 127) / 255);
        }
    }
}

} // namespace

struct WindowScreen::State {
    struct Entry {
        // The process that attached the window, compared with system_pid and front_pid.
        int pid = 0;
        ui::Window* window = nullptr;
        ui::WindowContent content;
        // Set from next_order each time the window turns from hidden to shown; 0 until then.
        std::uint64_t shown_order = 0;
    };

    explicit State(std::optional<int> system) : system_pid(system) {}

    // When empty, every shown window of every process is on screen.
    const std::optional<int> system_pid;
    mutable std::mutex mutex;
    // The only non-system process whose windows show; when empty, only system windows show.
    std::optional<int> front_pid;
    std::map<std::uint64_t, Entry> entries;
    // Ids start at 1 and are never reused, so 0 can mean no window.
    std::uint64_t next_id = 1;
    std::uint64_t next_order = 1;
    // Bumped on each present, removal or front-process change; readers compare it with an earlier
    // reading.
    std::uint64_t changes = 0;

    // Under the lock: what the screen shows of the windows.
    bool on_screen(const Entry& entry) const {
        if (!entry.content.shown) return false;
        // A shown window needs no further test without a system process; otherwise it must belong
        // to the system process or the front one.
        return !system_pid || entry.pid == system_pid || entry.pid == front_pid;
    }

    // The windows on screen, topmost first.
    std::vector<std::pair<std::uint64_t, Entry>> on_screen_top_down() const {
        // Entries are copied under the lock and sorted after it is released; the comparator reads
        // only the copies and the const system_pid.
        std::vector<std::pair<std::uint64_t, Entry>> shown;
        {
            std::lock_guard lock(mutex);
            for (const auto& [id, entry] : entries) {
                if (on_screen(entry)) shown.emplace_back(id, entry);
            }
        }
        std::sort(shown.begin(), shown.end(), [this](const auto& a, const auto& b) {
            const bool a_system = a.second.pid == system_pid, b_system = b.second.pid == system_pid;
            if (a_system != b_system) return a_system;
            const double a_level = a.second.content.level, b_level = b.second.content.level;
            if (a_level != b_level) return a_level > b_level;
            // Among equal levels the window shown most recently comes first, so showing a window
            // again raises it.
            return a.second.shown_order > b.second.shown_order;
        });
        return shown;
    }

    struct Hit {
        std::uint64_t id = 0;
        ui::Window* window = nullptr;
        ui::View* view = nullptr;
    };

    // The topmost window on screen whose hit test takes a finger at `point`,
    // with the view it gives; nothing when none does.
    std::optional<Hit> hit(ui::Point point) const {
        for (const auto& [id, entry] : on_screen_top_down()) {
            // Frames and points share one unit; the point is moved into the window's own
            // coordinates for its hit test.
            const ui::Point local{point.x - entry.content.frame.x, point.y - entry.content.frame.y};
            if (ui::View* view = entry.window->hit_test(local, nullptr)) return Hit{id, entry.window, view};
        }
        return std::nullopt;
    }
};

class WindowScreen::Surface final : public ui::WindowSurface {
public:
    Surface(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
    ~Surface() override {
        // The weak pointer lets a surface outlive the screen; afterwards its calls do nothing.
        if (const auto state = state_.lock()) {
            std::lock_guard lock(state->mutex);
            // Counts a change only when the entry was still there, since remove_process may
            // already have erased it.
            if (state->entries.erase(id_) > 0) ++state->changes;
        }
    }
    void present(const ui::WindowContent& content) override {
        const auto state = state_.lock();
        if (!state) return;
        std::lock_guard lock(state->mutex);
        const auto found = state->entries.find(id_);
        // An entry erased by remove_process stays gone; later presents from its surface are
        // dropped.
        if (found == state->entries.end()) return;
        State::Entry& entry = found->second;
        // Only the hidden-to-shown transition takes a new order, so presenting again while shown
        // keeps the window's place.
        if (content.shown && !entry.content.shown) entry.shown_order = state->next_order++;
        entry.content = content;
        ++state->changes;
    }

private:
    std::weak_ptr<State> state_;
    std::uint64_t id_;
};

class WindowScreen::Server final : public ui::WindowServer {
public:
    Server(std::shared_ptr<State> state, int pid) : state_(std::move(state)), pid_(pid) {}
    std::unique_ptr<ui::WindowSurface> attach(ui::Window& window) override {
        std::lock_guard lock(state_->mutex);
        const std::uint64_t id = state_->next_id++;
        // A new window starts with empty content and order 0, so it stays off screen until
        // presented as shown.
        state_->entries[id] = {pid_, &window, {}, 0};
        return std::make_unique<Surface>(state_, id);
    }

private:
    std::shared_ptr<State> state_;
    int pid_;
};

WindowScreen::WindowScreen(std::optional<int> system_pid) : state_(std::make_shared<State>(system_pid)) {}

WindowScreen::~WindowScreen() = default;

ui::WindowServer& WindowScreen::server_for(int pid) {
    auto& server = servers_[pid];
    // One Server per pid is cached in servers_, so repeated calls return the same object.
    if (!server) server = std::make_unique<Server>(state_, pid);
    return *server;
}

void WindowScreen::remove_process(int pid) {
    std::lock_guard lock(state_->mutex);
    // Erases every window of the process at once and counts a single change when any went.
    if (std::erase_if(state_->entries, [pid](const auto& entry) { return entry.second.pid == pid; }) > 0) {
        ++state_->changes;
    }
}

void WindowScreen::set_front_process(std::optional<int> pid) {
    std::lock_guard lock(state_->mutex);
    // Setting the same front process again counts no change.
    if (state_->front_pid != pid) ++state_->changes;
    state_->front_pid = pid;
}

std::uint64_t WindowScreen::changes() const {
    std::lock_guard lock(state_->mutex);
    return state_->changes;
}

bool WindowScreen::shows_windows() const {
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->entries.begin(), state_->entries.end(),
                       [this](const auto& entry) { return state_->on_screen(entry.second); });
}

void WindowScreen::compose(cv::Mat& screen, double width_points) const {
    if (screen.empty() || width_points <= 0) return;
    // Pixel density of the target bitmap: 750 columns over 375 points gives 2.0.
    const double pixels_per_point = screen.cols / width_points;
    auto shown = state_->on_screen_top_down();
    // Painted bottom-up, so each window lands over those beneath it.
    std::reverse(shown.begin(), shown.end());
    for (const auto& [id, entry] : shown) {
        const ui::WindowContent& content = entry.content;
        if (!content.pixels || content.pixels->empty()) continue;
        cv::Mat resized;
        // Content already at the screen's density is blended unscaled; content at scale 3 on a 2.0
        // screen is shrunk by 2 / 3.
        if (std::abs(content.scale - pixels_per_point) > 1e-9) {
            const double factor = pixels_per_point / content.scale;
            cv::resize(*content.pixels, resized, {}, factor, factor, cv::INTER_LINEAR);
        }
        // The frame origin in points becomes whole pixels: x = 10.3 at 2.0 gives 21.
        blend(resized.empty() ? *content.pixels : resized, screen, static_cast<int>(std::lround(content.frame.x * pixels_per_point)),
              static_cast<int>(std::lround(content.frame.y * pixels_per_point)));
    }
}

bool WindowScreen::touch(std::uint32_t finger, ui::TouchPhase phase, ui::Point point, double timestamp) {
    std::uint64_t target = 0;
    if (phase == ui::TouchPhase::began) {
        // A new touch forgets any earlier record of the same finger before testing.
        fingers_.erase(finger);
        const auto taken = state_->hit(point);
        if (!taken) return false;
        target = taken->id;
        // The finger stays bound to this window for all its later phases, wherever it moves.
        fingers_[finger] = target;
    } else {
        const auto found = fingers_.find(finger);
        if (found == fingers_.end()) return false;
        target = found->second;
        // Ended and cancelled are the last phases, so the binding goes with them.
        if (phase == ui::TouchPhase::ended || phase == ui::TouchPhase::cancelled) fingers_.erase(found);
    }
    ui::Window* window = nullptr;
    ui::Rect frame;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->entries.find(target);
        if (found != state_->entries.end()) {
            window = found->second.window;
            // Frame is read at each event, so a window moving mid-touch still gets points in its
            // own coordinates.
            frame = found->second.content.frame;
        }
    }
    // A window that went away keeps its fingers from reaching anything else.
    if (window) window->handle_touches({{finger, phase, {point.x - frame.x, point.y - frame.y}}}, timestamp);
    // True whenever the finger was taken, even if its window has since gone.
    return true;
}

bool WindowScreen::takes_touch(ui::Point point) const {
    return state_->hit(point).has_value();
}

std::optional<ui::Point> WindowScreen::locate_title(std::string_view text) const {
    for (const auto& [id, entry] : state_->on_screen_top_down()) {
        // Asks windows topmost first; the first match wins, and its centre is moved into screen
        // coordinates.
        if (const auto centre = entry.window->locate_title(text)) {
            return ui::Point{centre->x + entry.content.frame.x, centre->y + entry.content.frame.y};
        }
    }
    return std::nullopt;
}

bool WindowScreen::reaches_title(ui::Point point, std::string_view text) const {
    const auto taken = state_->hit(point);
    const ui::View* titled = taken ? taken->window->titled_view(text) : nullptr;
    // The touch reaches the title when the hit view and the titled view lie on one line of
    // ancestry, in either direction.
    return titled && (taken->view->is_descendant_of(*titled) || titled->is_descendant_of(*taken->view));
}

} // namespace qn::platform::simulated
