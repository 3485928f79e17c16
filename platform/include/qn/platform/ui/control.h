#pragma once

#include "qn/platform/ui/view.h"

#include <functional>
#include <vector>

namespace qn::platform::ui {

// What a control tells its targets about.
enum class ControlEvent : unsigned {
    touch_down = 1u << 0,
    touch_drag_inside = 1u << 2,
    touch_drag_outside = 1u << 3,
    touch_up_inside = 1u << 6,
    touch_up_outside = 1u << 7,
    touch_cancel = 1u << 8,
    value_changed = 1u << 12,
};
using ControlEvents = unsigned;

// The state a control shows; a value kept for a state other than normal
// stands in for normal while the control is in that state.
enum class ControlState { normal, highlighted, disabled, selected };

// The tint the stock controls draw with.
inline constexpr Colour kTintColour{0, 122.0 / 255, 1, 1};
constexpr ControlEvents operator|(ControlEvent a, ControlEvent b) {
    return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
constexpr ControlEvents operator|(ControlEvents a, ControlEvent b) {
    return a | static_cast<unsigned>(b);
}

// A view that tracks one touch at a time and tells its targets what the
// touch did: down, lifted inside or outside its bounds, cancelled, and
// value changes of the control's own. A disabled control takes no touches.
// Subclasses that handle touches themselves call the base first.
class Control : public View {
public:
    // The sender and the event behind the action; null when code made the change.
    using Action = std::function<void(Control& sender, const Event* event)>;

    explicit Control(const Rect& frame = {});

    // Actions run in the order they were added.
    void add_target(ControlEvents events, Action action);
    void add_target(ControlEvent event, Action action) { add_target(static_cast<ControlEvents>(event), std::move(action)); }
    void remove_targets(ControlEvents events);
    void send_actions(ControlEvents events, const Event* event);
    void send_actions(ControlEvent event, const Event* e) { send_actions(static_cast<ControlEvents>(event), e); }

    bool enabled() const { return enabled_; }
    virtual void set_enabled(bool enabled);
    bool highlighted() const { return highlighted_; }
    virtual void set_highlighted(bool highlighted);
    bool selected() const { return selected_; }
    virtual void set_selected(bool selected);
    bool tracking() const { return tracked_ != nullptr; }
    // Disabled, else highlighted, else selected, else normal.
    ControlState state() const;

    View* hit_test(Point point, const Event* event) override;
    void touches_began(const TouchList& touches, const Event& event) override;
    void touches_moved(const TouchList& touches, const Event& event) override;
    void touches_ended(const TouchList& touches, const Event& event) override;
    void touches_cancelled(const TouchList& touches, const Event& event) override;

protected:
    // The touch this control follows, among `touches`; null if not there.
    const Touch* tracked_in(const TouchList& touches) const;

private:
    struct Target {
        ControlEvents events;
        Action action;
    };
    std::vector<Target> targets_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
    const Touch* tracked_ = nullptr;
};

} // namespace qn::platform::ui
