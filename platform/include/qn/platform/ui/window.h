#pragma once

#include "qn/platform/ui/touch.h"
#include "qn/platform/ui/view.h"
#include "qn/platform/ui/window_server.h"

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qn::platform::ui {

class ViewController;

// The named window levels; any double in between is a level too.
namespace window_level {
inline constexpr double normal = 0;
inline constexpr double status_bar = 1000;
inline constexpr double alert = 2000;
} // namespace window_level

// The root of a tree of views on the screen. A window belongs to the
// process whose window server was installed when it was made; it starts
// hidden. Its frame is in screen points. Changes to its views are drawn
// and handed to the screen in one display pass on the main queue.
class Window : public View {
public:
    explicit Window(const Rect& frame);
    ~Window() override;

    double level() const { return level_; }
    void set_level(double level);
    void show() { set_hidden(false); }
    Window* window() const override;

    // Its view fills the window; null takes the old one off.
    const std::shared_ptr<ViewController>& root_view_controller() const { return root_; }
    void set_root_view_controller(std::shared_ptr<ViewController> controller);

    // From the window server, main thread: the fingers on this window, in
    // its points. A finger that begins goes to the view hit_test() finds
    // (nothing happens without one).
    void handle_touches(const std::vector<TouchInput>& fingers, double timestamp);
    // The centre, in the window's points, of the topmost visible view whose
    // title_rect() holds `text`.
    std::optional<Point> locate_title(std::string_view text) const;
    // That view itself; null when none shows `text`.
    const View* titled_view(std::string_view text) const;

    // Draws the window now if anything changed, and hands it to the screen.
    void display_if_needed();
    // The display pass of every window of this process, now.
    static void display_all();
    void mark_needs_display();

private:
    void schedule_display();
    WindowContent draw_content() const;

    double level_ = window_level::normal;
    std::shared_ptr<ViewController> root_;
    std::unique_ptr<WindowSurface> surface_;
    std::map<std::uint32_t, std::unique_ptr<Touch>> touches_;
    bool needs_display_ = true;
    bool display_scheduled_ = false;
};

} // namespace qn::platform::ui
