/*
 * Draws and toggles the titled switch. Every change goes through setEnable, which stores the
 * value, marks the view for redraw and calls the delegate while it still exists. draw picks a font
 * whose title fits 80% of the width and centres the text vertically. It then draws either the
 * light style or the plain style, and both end with a light grey frame.
 */
#include "tweak/interface/switch.h"

#include "tweak/interface/layout-common.h"

#include "qn/cocoa/draw.h"
#include "qn/platform/ui/font.h"
#include "qn/platform/ui/graphics_context.h"

#include <algorithm>

namespace ui = qn::platform::ui;
namespace draw = qn::cocoa::draw;
namespace colour = qn::interface::colour;

QNSwitch::QNSwitch(const Rect& frame) : View(frame) {}

void QNSwitch::setEnable(bool enable) {
    enable_ = enable;
    set_needs_display();
    // When the delegate has been destroyed, the lock yields null and no one is told.
    if (const auto delegate = delegate_.lock()) delegate->onSwitchChanged(*this);
}

void QNSwitch::drawStatusBox(ui::GraphicsContext& context) const {
    const double w = bounds().width;
    const double h = bounds().height;
    // The box is 5% of the width, kept between 5 and 10 points: width 100 gives 5, width 300 gives
    // 10. Its right edge sits at 95% of the width, and it is 60% of the height, centred.
    const double side = std::clamp(0.05 * w, 5.0, 10.0);
    const Rect box{0.95 * w - side, 0.2 * h, side, 0.6 * h};
    // The context's first stroke colour: black.
    context.set_line_width(0.5);
    context.stroke_rect(box);
    context.set_fill_colour(enable_ ? colour::green : colour::grey);
    context.fill_rect(box);
}

void QNSwitch::draw(ui::GraphicsContext& context, const Rect&) {
    const double w = bounds().width;
    const double h = bounds().height;
    const draw::Font font = draw::font_fitting_width(title_, ui::system_font(10), 0.8 * w,
                                                       QNLayoutCommon::kMinimumTitleSize);
    const double text_height =
        draw::string_size_with_attributes(title_, font, {0.8 * w, h}, draw::LineBreak::clip).height;
    // The text starts kTitleMargin × width from the left, is 80% of the width wide, and is centred
    // vertically by its measured height.
    const Rect text{QNLayoutCommon::kTitleMargin * w, (h - text_height) / 2, 0.8 * w, h};
    if (light_) {
        drawStatusBox(context);
        draw::draw_string_with_attributes(title_, text, font, colour::black, draw::LineBreak::clip,
                                          draw::TextAlignment::left);
    } else {
        if (enable_) {
            context.set_fill_colour(QNLayoutCommon::classBlueColor());
            context.fill_rect(bounds());
        }
        draw::draw_string_with_attributes(title_, text, font, enable_ ? colour::white : colour::black,
                                          draw::LineBreak::clip, draw::TextAlignment::center);
    }
    context.set_stroke_colour(colour::light_grey);
    context.set_line_width(1);
    context.stroke_rect(bounds());
}

// Only a touch's end counts.
void QNSwitch::touches_began(const TouchList&, const Event&) {}
void QNSwitch::touches_moved(const TouchList&, const Event&) {}
void QNSwitch::touches_cancelled(const TouchList&, const Event&) {}

void QNSwitch::touches_ended(const TouchList& touches, const Event&) {
    // Holds a reference for the loop, so a delegate call that drops the switch's other owners
    // cannot destroy it midway.
    const auto keep = weak_from_this().lock();
    // One flip per touch: two fingers lifting together flip it twice, back to where it was, and
    // the delegate hears of both flips.
    for (std::size_t i = 0; i < touches.size(); ++i) setEnable(!enable_);
}
