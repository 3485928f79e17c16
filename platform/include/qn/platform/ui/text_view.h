#pragma once

#include "qn/platform/ui/scroll_view.h"

#include <string>

namespace qn::platform::ui {

// Read-only text that wraps at words to the view's width and scrolls
// vertically when it is taller than the view.
class TextView : public ScrollView {
public:
    static constexpr double kInsetX = 5;
    static constexpr double kInsetY = 8;

    explicit TextView(const Rect& frame = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text);
    const graphics::Font& font() const { return font_; }
    void set_font(const graphics::Font& font);
    void set_text_colour(const Colour& colour);
    void set_alignment(graphics::TextAlignment alignment);

    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    // The content size follows the text and the width.
    void lay_out();

    std::string text_;
    graphics::Font font_;
    Colour colour_{0, 0, 0, 1};
    graphics::TextAlignment alignment_ = graphics::TextAlignment::left;
    double laid_out_width_ = -1;
};

} // namespace qn::platform::ui
