/*
 * Draws a bordered button with a centred title, in grey while disabled. It shows a light-grey
 * highlight while pressed and runs its action only when the first finger lifts inside its bounds.
 */
#include "tweak/interface/button.h"

#include "tweak/interface/layout-common.h"

#include "qn/platform/ui/font.h"
#include "qn/platform/ui/graphics_context.h"

namespace ui = qn::platform::ui;
namespace colour = qn::interface::colour;

QNButton::QNButton(const Rect& frame) : View(frame) {}

void QNButton::setTitle(std::string title) {
    title_ = std::move(title);
    set_needs_display();
}

void QNButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Also stops touches, so a disabled button never runs its action.
    set_user_interaction_enabled(enabled);
    set_needs_display();
}

void QNButton::draw(ui::GraphicsContext& context, const Rect&) {
    const Rect rect = bounds();
    context.set_stroke_colour(colour::light_grey);
    context.set_line_width(1);
    context.stroke_rect(rect);
    // Side margins are a fraction of the width, so the title's room scales with the button.
    const double margin = QNLayoutCommon::kTitleMargin * rect.width;
    drawCentredString(title_, {rect.x + margin, rect.y, rect.width - 2 * margin, rect.height}, ui::system_font(10),
                      enabled_ ? QNLayoutCommon::classBlueColor() : colour::grey);
}

void QNButton::touches_began(const TouchList&, const Event&) {
    set_background_colour(colour::light_grey);
}

// A finger moving on the button changes nothing until it lifts.
void QNButton::touches_moved(const TouchList&, const Event&) {}

void QNButton::touches_ended(const TouchList& touches, const Event& event) {
    // Cleared before any check, so every lift removes the highlight.
    set_background_colour(std::nullopt);
    if (!action_ || touches.empty()) return;
    if (!point_inside(touches.front()->location_in(this), &event)) return;
    // A copy: the action may replace it or drop the button.
    const Action action = action_;
    // Holds the button alive through the call, since the action may drop the last reference to it.
    const auto keep = weak_from_this().lock();
    action(*this);
}

void QNButton::touches_cancelled(const TouchList&, const Event&) {
    set_background_colour(std::nullopt);
}
