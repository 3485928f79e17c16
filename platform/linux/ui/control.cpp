/*
 * Turns touches into control events and delivers them to registered actions, and keeps the
 * enabled, highlighted and selected flags that choose the drawn state. touches_began makes the
 * first touch of a sequence the tracked one. The later moved, ended and cancelled calls act only
 * when that touch is in their list: they update the highlight and send a drag, up or cancel event,
 * chosen by whether the touch lies inside. Subclasses find the tracked touch through tracked_in.
 */
#include "qn/platform/ui/control.h"

#include <algorithm>

namespace qn::platform::ui {

Control::Control(const Rect& frame) : View(frame) {}

void Control::add_target(ControlEvents events, Action action) {
    targets_.push_back({events, std::move(action)});
}

void Control::remove_targets(ControlEvents events) {
    // Each target loses only the given bits and is dropped once none remain, so removing
    // touch_down from a touch_down|value_changed target keeps it for value_changed.
    for (Target& target : targets_) target.events &= ~events;
    std::erase_if(targets_, [](const Target& target) { return target.events == 0; });
}

void Control::send_actions(ControlEvents events, const Event* event) {
    // A copy: an action may change the targets, or drop the control.
    const std::vector<Target> targets = targets_;
    // Holds a strong reference for the length of the loop, when the control is owned by a
    // shared_ptr.
    const auto keep = weak_from_this().lock();
    for (const Target& target : targets) {
        // An action registered for several events runs once per call if any of its bits match.
        if (target.events & events) target.action(*this, event);
    }
}

void Control::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    set_needs_display();
}

void Control::set_highlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    set_needs_display();
}

void Control::set_selected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    set_needs_display();
}

ControlState Control::state() const {
    // Disabled outranks highlighted, which outranks selected.
    if (!enabled_) return ControlState::disabled;
    if (highlighted_) return ControlState::highlighted;
    return selected_ ? ControlState::selected : ControlState::normal;
}

View* Control::hit_test(Point point, const Event* event) {
    // A disabled control and all of its subviews receive no touches.
    return enabled_ ? View::hit_test(point, event) : nullptr;
}

const Touch* Control::tracked_in(const TouchList& touches) const {
    const auto found = std::find(touches.begin(), touches.end(), tracked_);
    return found == touches.end() ? nullptr : *found;
}

void Control::touches_began(const TouchList& touches, const Event& event) {
    // Only one touch is followed at a time; further touches are ignored until it ends or is
    // cancelled.
    if (tracked_ || touches.empty()) return;
    tracked_ = touches.front();
    set_highlighted(true);
    send_actions(ControlEvent::touch_down, &event);
}

void Control::touches_moved(const TouchList& touches, const Event& event) {
    const Touch* touch = tracked_in(touches);
    if (!touch) return;
    const bool inside = point_inside(touch->location_in(this), &event);
    set_highlighted(inside);
    send_actions(inside ? ControlEvent::touch_drag_inside : ControlEvent::touch_drag_outside,
                 &event);
}

void Control::touches_ended(const TouchList& touches, const Event& event) {
    const Touch* touch = tracked_in(touches);
    if (!touch) return;
    // Cleared before the actions run, so during them the control tracks no touch.
    tracked_ = nullptr;
    const bool inside = point_inside(touch->location_in(this), &event);
    set_highlighted(false);
    send_actions(inside ? ControlEvent::touch_up_inside : ControlEvent::touch_up_outside,
                 &event);
}

void Control::touches_cancelled(const TouchList& touches, const Event& event) {
    if (!tracked_in(touches)) return;
    tracked_ = nullptr;
    set_highlighted(false);
    send_actions(ControlEvent::touch_cancel, &event);
}

} // namespace qn::platform::ui
