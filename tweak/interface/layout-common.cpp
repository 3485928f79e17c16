/*
 * Holds the shared accent colour and the helper that draws a single line of text centred in a box,
 * with the font shrunk to fit the box's width.
 */
#include "tweak/interface/layout-common.h"

#include "qn/cocoa/draw.h"

const qn::platform::ui::Colour& QNLayoutCommon::classBlueColor() {
    static const qn::platform::ui::Colour blue{0, 0.478431, 1, 1};
    return blue;
}

void drawCentredString(const std::string& text, const qn::platform::ui::Rect& area,
                       const qn::platform::graphics::Font& font, const qn::platform::ui::Colour& colour) {
    namespace draw = qn::cocoa::draw;
    const draw::Font fitted = draw::font_fitting_width(text, font, area.width, QNLayoutCommon::kMinimumTitleSize);
    const double height = draw::string_size_with_font(text, fitted).height;
    // The text's top is set down by half the spare height: a 14-point-tall line in a 40-point area
    // starts 13 points down.
    draw::draw_string(text, {area.x, area.y + (area.height - height) / 2, area.width, height}, fitted, colour);
}
