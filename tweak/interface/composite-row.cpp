/*
 * Draws one rune colour's rule as a row: the name in x 5 to 45, a tappable pattern box in x 50 to
 * 110, and a two-segment priority control in x 125 to 185. Both the box and the control sit 3.5
 * points in from the top and bottom. A touch lifted inside the box moves on to the next of the six
 * localised pattern names, and pressed_ only shades the box between touch-down and lift. The
 * priority is not stored in the row: it is read from and written to the segmented control's
 * selection.
 */
#include "tweak/interface/composite-row.h"

#include "tweak/interface/language-manager.h"
#include "tweak/interface/layout-common.h"
#include "tweak/interface/text-keys.h"

#include "qn/platform/ui/font.h"
#include "qn/platform/ui/graphics_context.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ui = qn::platform::ui;
namespace colour = qn::interface::colour;

namespace {

// By qn::AttackPatternType.
constexpr std::array kPatternKeys{KeyPatternAuto,     KeyPatternSingle, KeyPatternFour,
                                  KeyPatternMultiple, KeyPattern6Row,   KeyPattern8Row};

constexpr int kReserveSegment = 0;
constexpr int kPrioritySegment = 1;

} // namespace

QNCompositeRow::QNCompositeRow(const Rect& frame)
    : View(frame), font_(ui::system_font(11)), patternBox_{50, 3.5, 60, frame.height - 7} {
    priority_ = std::make_shared<QNSegmentedControl>(std::vector<std::string>{"-", "+"},
                                                     Rect{125, 3.5, 60, frame.height - 7});
    add_subview(priority_);
}

void QNCompositeRow::setName(std::string name) {
    name_ = std::move(name);
    set_needs_display();
}

void QNCompositeRow::setPatternIndex(std::uint8_t index) {
    patternIndex_ = index;
    // An index of 6 or more gets an empty text, so the box draws blank and title_rect finds
    // nothing; the index itself is still kept.
    pattern_ = index < kPatternKeys.size() ? LanguageManager::instance().getLocalString(kPatternKeys[index])
                                           : std::string();
    set_needs_display();
}

std::uint8_t QNCompositeRow::priorityIndex() const {
    // Any selection outside the two segments, kNoSegment included, reads as 1, the middle
    // priority.
    switch (priority_->selected_index()) {
    case kReserveSegment:
        return 0;
    case kPrioritySegment:
        return 2;
    default:
        return 1;
    }
}

void QNCompositeRow::setPriorityIndex(std::uint8_t index) {
    priority_->set_selected_index(index == 0   ? kReserveSegment
                                  : index == 2 ? kPrioritySegment
                                               : QNSegmentedControl::kNoSegment);
}

void QNCompositeRow::setPressed(bool pressed) {
    pressed_ = pressed;
    set_needs_display();
}

void QNCompositeRow::draw(ui::GraphicsContext& context, const Rect&) {
    const double h = bounds().height;
    drawCentredString(name_, {5, 0, 40, h}, font_, colour::black);
    // The corner radius is a tenth of the box's smaller side: in a 37.5-point row the box is 30.5
    // tall, so the radius is 3.05.
    const double radius = 0.1 * std::min(60.0, h - 7);
    if (pressed_) {
        context.set_fill_colour(colour::grey);
        context.fill_rounded_rect(patternBox_, radius);
    }
    context.set_stroke_colour(colour::grey);
    context.set_line_width(0.5);
    context.stroke_rounded_rect(patternBox_, radius);
    // The text turns white while pressed so that it stands out on the grey fill.
    drawCentredString(pattern_, {50, 0, 60, h}, font_, pressed_ ? colour::white : colour::black);
}

void QNCompositeRow::touches_began(const TouchList& touches, const Event&) {
    // Only the first touch counts; a touch outside the box leaves the row unpressed.
    if (!touches.empty() && ui::contains(patternBox_, touches.front()->location_in(this))) setPressed(true);
}

void QNCompositeRow::touches_moved(const TouchList&, const Event&) {}

void QNCompositeRow::touches_ended(const TouchList& touches, const Event&) {
    if (!touches.empty() && ui::contains(patternBox_, touches.front()->location_in(this)))
        setPatternIndex(static_cast<std::uint8_t>((patternIndex_ + 1) % kPatternKeys.size()));
    // The shading is cleared on every lift, inside the box or not.
    if (pressed_) setPressed(false);
}

void QNCompositeRow::touches_cancelled(const TouchList&, const Event&) {
    if (pressed_) setPressed(false);
}

std::optional<ui::Rect> QNCompositeRow::title_rect(std::string_view text) const {
    // Only the exact current pattern text maps to the box; an empty pattern never matches.
    if (text.empty() || text != pattern_) return std::nullopt;
    return patternBox_;
}
