/*
 * Shows word-wrapped text inside a scroll view whose content height follows the text. Text and
 * font changes re-measure through lay_out, while colour and alignment changes only ask for a
 * redraw. draw re-measures first if the width has changed since the last layout.
 */
#include "qn/platform/ui/text_view.h"

#include "qn/platform/ui/font.h"
#include "qn/platform/ui/graphics_context.h"

namespace qn::platform::ui {

TextView::TextView(const Rect& frame) : ScrollView(frame), font_(system_font(12)) {
    set_background_colour(Colour{1, 1, 1, 1});
    lay_out();
}

void TextView::set_text(std::string text) {
    text_ = std::move(text);
    lay_out();
}

void TextView::set_font(const graphics::Font& font) {
    font_ = font;
    lay_out();
}

void TextView::set_text_colour(const Colour& colour) {
    colour_ = colour;
    set_needs_display();
}

void TextView::set_alignment(graphics::TextAlignment alignment) {
    alignment_ = alignment;
    set_needs_display();
}

void TextView::lay_out() {
    const double width = bounds().width;
    laid_out_width_ = width;
    // Both side insets come off the width, floored at 0, so a view narrower than 2 * kInsetX
    // measures its text against zero width.
    const double text_width = std::max(0.0, width - 2 * kInsetX);
    const double height =
        text_.empty() ? 0 : graphics::measure_text(text_, font_, {text_width, 0}, graphics::LineBreak::word_wrap).height;
    set_content_size({width, height + 2 * kInsetY});
    set_needs_display();
}

void TextView::draw(GraphicsContext& context, const Rect&) {
    // A resize can change the width without calling lay_out, so layout is redone here, just before
    // drawing.
    if (bounds().width != laid_out_width_) lay_out();
    const Size content = content_size();
    context.draw_text(text_, {kInsetX, kInsetY, content.width - 2 * kInsetX, content.height - 2 * kInsetY}, font_,
                      colour_, graphics::LineBreak::word_wrap, alignment_);
}

} // namespace qn::platform::ui
