#pragma once

#include "qn/platform/ui/view.h"

#include <string>

namespace qn::platform::ui {

// Read-only text: a font, colour, alignment and line-break mode, centred
// vertically in the label. One line unless `lines` allows more (0: as many
// as fit). Clear background and no touches by default.
class Label : public View {
public:
    explicit Label(const Rect& frame = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    const graphics::Font& font() const { return font_; }
    void set_font(const graphics::Font& font);
    const Colour& text_colour() const { return colour_; }
    void set_text_colour(const Colour& colour);
    graphics::TextAlignment alignment() const { return alignment_; }
    void set_alignment(graphics::TextAlignment alignment);
    graphics::LineBreak line_break() const { return line_break_; }
    void set_line_break(graphics::LineBreak mode);
    int lines() const { return lines_; }
    void set_lines(int lines);

    // The size the text needs within `limit` (unbounded where 0).
    Size size_that_fits(Size limit) const;
    void size_to_fit();

    void draw(GraphicsContext& context, const Rect& dirty) override;
    std::string title() const override { return text_; }

private:
    std::string text_;
    graphics::Font font_;
    Colour colour_{0, 0, 0, 1};
    graphics::TextAlignment alignment_ = graphics::TextAlignment::left;
    graphics::LineBreak line_break_ = graphics::LineBreak::truncate_tail;
    int lines_ = 1;
};

} // namespace qn::platform::ui
