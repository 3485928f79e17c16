/*
 * A non-interactive text view that measures and draws its text with a font, colour, alignment and
 * line limit, starting with the 17-point system font. size_that_fits works out the text block's
 * size for the line limit, and draw centres that block vertically in the bounds.
 */
#include "qn/platform/ui/label.h"

#include "qn/platform/ui/font.h"
#include "qn/platform/ui/graphics_context.h"

#include <algorithm>

namespace qn::platform::ui {

Label::Label(const Rect& frame) : View(frame), font_(system_font(17)) {
    set_user_interaction_enabled(false);
}

void Label::set_text(std::string text) {
    text_ = std::move(text);
    set_needs_display();
}

void Label::set_font(const graphics::Font& font) {
    font_ = font;
    set_needs_display();
}

void Label::set_text_colour(const Colour& colour) {
    colour_ = colour;
    set_needs_display();
}

void Label::set_alignment(graphics::TextAlignment alignment) {
    alignment_ = alignment;
    set_needs_display();
}

void Label::set_line_break(graphics::LineBreak mode) {
    line_break_ = mode;
    set_needs_display();
}

void Label::set_lines(int lines) {
    // Negative counts become 0, which size_that_fits treats as no line limit.
    lines_ = std::max(lines, 0);
    set_needs_display();
}

Size Label::size_that_fits(Size limit) const {
    if (text_.empty()) return {};
    // The height of one line, used to cap the block at lines_ lines.
    const graphics::Size line = graphics::measure_text("X", font_);
    // A single line is measured without wrapping and only narrowed to the width limit; its height
    // stays one line.
    if (lines_ == 1) {
        Size size = graphics::measure_text(text_, font_);
        if (limit.width > 0) size.width = std::min(size.width, limit.width);
        return size;
    }
    // More than one line wraps at the limit width, and the height is then cut to lines_ line
    // heights; 3 lines of 20 points are capped at 60.
    Size size = graphics::measure_text(text_, font_, {limit.width, 0}, graphics::LineBreak::word_wrap);
    if (lines_ > 0) size.height = std::min(size.height, line.height * lines_);
    if (limit.height > 0) size.height = std::min(size.height, limit.height);
    return size;
}

void Label::size_to_fit() {
    // The zero limit skips the width and height caps above; the origin is kept and only the size
    // changes.
    const Size size = size_that_fits({});
    const Rect f = frame();
    set_frame({f.x, f.y, size.width, size.height});
}

void Label::draw(GraphicsContext& context, const Rect&) {
    if (text_.empty()) return;
    const Rect b = bounds();
    const Size needed = size_that_fits({b.width, b.height});
    // Centres the block vertically but never above the top, so text taller than the bounds starts
    // at b.y and is cut to the bounds height.
    const double top = b.y + std::max(0.0, (b.height - needed.height) / 2);
    // One line never wraps; more lines wrap at words and cut the last.
    const graphics::LineBreak mode = lines_ == 1 ? line_break_ : graphics::LineBreak::word_wrap;
    context.draw_text(text_, {b.x, top, b.width, std::min(needed.height, b.height)}, font_, colour_, mode, alignment_);
}

} // namespace qn::platform::ui
