/*
 * A row of equal-width titled segments inside a rounded outline, one of which may be selected.
 * Touches press the segment under the tracked touch, which draws a faint tint, and lifting on an
 * unselected segment selects it and sends value_changed. Inserting and removing segments keeps the
 * selected index on the same title, and drawing shrinks titles to fit before cutting them short.
 */
#include "qn/platform/ui/segmented_control.h"

#include "qn/platform/ui/font.h"
#include "qn/platform/ui/graphics_context.h"

#include <algorithm>

namespace qn::platform::ui {
namespace {

// Corner radius of the outline, in points.
constexpr double kCornerRadius = 4;
// The smallest size a title shrinks to before it is cut short.
constexpr double kMinimumTitleSize = 6.5;

} // namespace

SegmentedControl::SegmentedControl(std::vector<std::string> titles, const Rect& frame)
    : Control(frame), titles_(std::move(titles)) {}

void SegmentedControl::insert_segment(std::string title, int index) {
    // Indexes out of range insert at the nearer end.
    index = std::clamp(index, 0, segment_count());
    titles_.insert(titles_.begin() + index, std::move(title));
    // The selection moves with its title: with segment 2 selected, inserting at 1 makes it 3,
    // while inserting at 3 leaves it at 2.
    if (selected_ >= index) ++selected_;
    set_needs_display();
}

void SegmentedControl::remove_segment(int index) {
    if (index < 0 || index >= segment_count()) return;
    titles_.erase(titles_.begin() + index);
    // Removing the selected segment clears the selection, and later segments shift down by one.
    if (selected_ == index) selected_ = kNoSegment;
    else if (selected_ > index) --selected_;
    set_needs_display();
}

void SegmentedControl::remove_all_segments() {
    titles_.clear();
    selected_ = kNoSegment;
    set_needs_display();
}

std::string SegmentedControl::segment_title(int index) const {
    // Out-of-range indexes give an empty string.
    return index >= 0 && index < segment_count() ? titles_[static_cast<std::size_t>(index)] : std::string();
}

void SegmentedControl::set_segment_title(std::string title, int index) {
    if (index < 0 || index >= segment_count()) return;
    titles_[static_cast<std::size_t>(index)] = std::move(title);
    set_needs_display();
}

void SegmentedControl::set_selected_index(int index) {
    // Any index outside the segments clears the selection; no event is sent either way.
    selected_ = index >= 0 && index < segment_count() ? index : kNoSegment;
    set_needs_display();
}

void SegmentedControl::set_title_attributes(const TextAttributes& attributes, ControlState state) {
    (state == ControlState::selected ? selected_attributes_ : normal_) = attributes;
    set_needs_display();
}

void SegmentedControl::set_tint_colour(const Colour& colour) {
    tint_ = colour;
    set_needs_display();
}

Rect SegmentedControl::segment_rect(int index) const {
    const Rect b = bounds();
    if (segment_count() == 0 || index < 0 || index >= segment_count()) return {};
    // Equal shares: 300 wide with 3 segments gives 100 each, with segment 2 at x 200.
    const double width = b.width / segment_count();
    return {b.x + width * index, b.y, width, b.height};
}

int SegmentedControl::segment_at(Point point) const {
    for (int i = 0; i < segment_count(); ++i) {
        // Uses the half-open contains, so a point on a shared edge belongs to the right-hand
        // segment.
        if (contains(segment_rect(i), point)) return i;
    }
    return kNoSegment;
}

void SegmentedControl::set_pressed(int index) {
    if (index == pressed_) return;
    pressed_ = index;
    set_needs_display();
}

void SegmentedControl::touches_began(const TouchList& touches, const Event& event) {
    Control::touches_began(touches, event);
    // The pressed segment follows the finger and becomes kNoSegment off every segment.
    if (const Touch* touch = tracked_in(touches)) set_pressed(segment_at(touch->location_in(this)));
}

void SegmentedControl::touches_moved(const TouchList& touches, const Event& event) {
    Control::touches_moved(touches, event);
    if (const Touch* touch = tracked_in(touches)) set_pressed(segment_at(touch->location_in(this)));
}

void SegmentedControl::touches_ended(const TouchList& touches, const Event& event) {
    // Read before the base call clears the tracked touch.
    const Touch* touch = tracked_in(touches);
    const int lifted_on = touch ? segment_at(touch->location_in(this)) : kNoSegment;
    set_pressed(kNoSegment);
    Control::touches_ended(touches, event);
    // No value_changed when lifted outside all segments or on the segment already selected, though
    // the base class has still sent the touch-up event.
    if (lifted_on == kNoSegment || lifted_on == selected_) return;
    set_selected_index(lifted_on);
    send_actions(ControlEvent::value_changed, &event);
}

void SegmentedControl::touches_cancelled(const TouchList& touches, const Event& event) {
    set_pressed(kNoSegment);
    Control::touches_cancelled(touches, event);
}

graphics::Font SegmentedControl::title_font(bool selected) const {
    if (selected && selected_attributes_.font) return *selected_attributes_.font;
    // Selected titles fall back to the normal font, and then to the 13-point system font.
    return normal_.font.value_or(system_font(13));
}

Colour SegmentedControl::title_colour(bool selected) const {
    // Selected titles default to white over the tint fill; normal titles default to the tint, or
    // to grey when disabled.
    if (selected) return selected_attributes_.colour.value_or(Colour{1, 1, 1, 1});
    return normal_.colour.value_or(enabled() ? tint_ : Colour{0.5, 0.5, 0.5, 1});
}

void SegmentedControl::draw(GraphicsContext& context, const Rect&) {
    // A half-point inset keeps the 1-point outline stroke exactly within the bounds.
    const Rect outline = inset(bounds(), 0.5, 0.5);
    context.save();
    // Fills are clipped to the rounded outline, so the end segments get rounded corners.
    context.clip_to_rounded_rect(outline, kCornerRadius);
    for (int i = 0; i < segment_count(); ++i) {
        const Rect segment = segment_rect(i);
        if (i == selected_) {
            context.set_fill_colour(tint_);
            context.fill_rect(segment);
        } else if (i == pressed_) {
            // A pressed segment that is not selected gets the tint at 15% opacity.
            context.set_fill_colour({tint_.red, tint_.green, tint_.blue, 0.15});
            context.fill_rect(segment);
        }
        const bool selected = i == selected_;
        const std::string& text = titles_[static_cast<std::size_t>(i)];
        const graphics::Font natural = title_font(selected);
        // Shrinks the font until the title fits the segment less 2 points on each side, but not
        // below 6.5 points, or below the natural size if that is smaller; truncate_tail then cuts
        // whatever still overflows.
        const graphics::Font font = graphics::font_fitting_width(text, natural, segment.width - 4,
                                                                 std::min(natural.size, kMinimumTitleSize));
        const graphics::Size size = graphics::measure_text(text, font);
        context.draw_text(text, {segment.x + 2, segment.y + (segment.height - size.height) / 2, segment.width - 4,
                                 size.height},
                          font, title_colour(selected), graphics::LineBreak::truncate_tail,
                          graphics::TextAlignment::center);
    }
    // The restore lifts the clip before the outline is drawn, since the clip would otherwise cut
    // off the stroke's outer half.
    context.restore();
    context.set_stroke_colour(tint_);
    context.set_line_width(1);
    context.stroke_rounded_rect(outline, kCornerRadius);
    // Dividers run down the left edge of every segment after the first.
    for (int i = 1; i < segment_count(); ++i) {
        const Rect segment = segment_rect(i);
        context.begin_path();
        context.move_to({segment.x, segment.y});
        context.add_line_to({segment.x, segment.y + segment.height});
        context.stroke_path();
    }
}

std::optional<Rect> SegmentedControl::title_rect(std::string_view text) const {
    for (int i = 0; i < segment_count(); ++i) {
        // Finds the first segment with exactly that title; an empty text never matches.
        if (!text.empty() && titles_[static_cast<std::size_t>(i)] == text) return segment_rect(i);
    }
    return std::nullopt;
}

} // namespace qn::platform::ui
