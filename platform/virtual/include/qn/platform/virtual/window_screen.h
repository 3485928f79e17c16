#pragma once

#include "qn/platform/ui/geometry.h"
#include "qn/platform/ui/touch.h"
#include "qn/platform/ui/window_server.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace qn::platform::simulated {

// One screen for the windows of every process: it shows them in level
// order (the window shown last on top among equals) and hands each finger
// to the topmost window on screen whose hit test takes it. Windows belong
// to the process whose server made them and leave with it. When a system
// process is named, only its windows and those of the front process are on
// screen, and the system's lie above the others whatever their levels, as
// the home screen's overlays lie above the front app's windows on the
// phone; levels order windows within each. Without one, every process's
// shown windows are on screen. Drawing, touches and titles all take the
// windows on screen, in the same order.
class WindowScreen {
public:
    explicit WindowScreen(std::optional<int> system_pid = std::nullopt);
    ~WindowScreen();
    WindowScreen(const WindowScreen&) = delete;
    WindowScreen& operator=(const WindowScreen&) = delete;

    // The window server of a process, made on first use.
    ui::WindowServer& server_for(int pid);
    // Takes the process's windows off the screen; fingers on them are lost.
    void remove_process(int pid);
    // Any thread: the process in front, whose windows show with the
    // system's; nothing when only the system's show.
    void set_front_process(std::optional<int> pid);

    // Any thread: whether any window is on screen.
    bool shows_windows() const;
    // Any thread: a count that moves whenever what compose() lays down may
    // have changed (a window presented, came, went, or another process came
    // to the front); the same count, the same windows.
    std::uint64_t changes() const;
    // Any thread: lays the windows on screen, as last presented, over `screen`
    // (CV_8UC4, R G B X, covering the screen of `width_points`).
    void compose(cv::Mat& screen, double width_points) const;

    // Main thread, in screen points. A finger that begins goes to the
    // topmost window on screen whose hit test takes it, and its later
    // phases to the same window. False when no window has the finger.
    bool touch(std::uint32_t finger, ui::TouchPhase phase, ui::Point point, double timestamp);
    // Main thread: whether a window on screen would take a finger that
    // began at `point`, in screen points.
    bool takes_touch(ui::Point point) const;
    // Main thread: the centre, in screen points, of the topmost visible view
    // of a window on screen whose title or text is `text`.
    std::optional<ui::Point> locate_title(std::string_view text) const;
    // Main thread: whether a finger that begins at `point`, in screen
    // points, reaches the view showing `text`: the view the hit test of the
    // topmost window on screen gives is that view, inside it, or holds it.
    bool reaches_title(ui::Point point, std::string_view text) const;

private:
    struct State;
    class Server;
    class Surface;

    std::shared_ptr<State> state_;
    std::map<int, std::unique_ptr<Server>> servers_;
    std::map<std::uint32_t, std::uint64_t> fingers_;
};

} // namespace qn::platform::simulated
