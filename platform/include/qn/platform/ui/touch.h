#pragma once

#include "qn/platform/ui/geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn::platform::ui {

class View;
class Window;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

// One finger on a window, from the moment it comes down until it lifts.
// It belongs to the view it hit when it began, for its whole life, unless
// an enclosing view (a scroll view) takes it over: the view then gets
// touches_cancelled and the taker gets the rest.
class Touch {
public:
    TouchPhase phase() const { return phase_; }
    std::uint32_t finger() const { return finger_; }
    double timestamp() const { return timestamp_; }
    int tap_count() const { return 1; }
    View* view() const { return view_; }
    Window* window() const { return window_; }

    // Null `view`: in the window's points.
    Point location_in(const View* view) const;
    Point previous_location_in(const View* view) const;
    Point initial_location_in(const View* view) const;

private:
    friend class Window;
    std::uint32_t finger_ = 0;
    TouchPhase phase_ = TouchPhase::began;
    double timestamp_ = 0;
    Window* window_ = nullptr;
    View* view_ = nullptr;
    // Keeps a shared view alive while the touch lasts.
    std::shared_ptr<View> view_hold_;
    Point location_;
    Point previous_;
    Point initial_;
};

using TouchList = std::vector<const Touch*>;

// The touches of one moment: every finger down on the window, including
// those that end now.
class Event {
public:
    double timestamp() const { return timestamp_; }
    const TouchList& all_touches() const { return touches_; }
    TouchList touches_for(const View& view) const;

private:
    friend class Window;
    double timestamp_ = 0;
    TouchList touches_;
};

// A finger as the window server hands it to a window, in the window's points.
struct TouchInput {
    std::uint32_t finger = 0;
    TouchPhase phase = TouchPhase::began;
    Point location;
};

} // namespace qn::platform::ui
