#include "tweak/interface/layout-common.h"

#include "qn/cocoa/draw.h"

const qn::platform::ui::Colour& QNLayoutCommon::classBlueColor() {
    static const qn::platform::ui::Colour blue{0, 0.478431, 1, 1};
    return blue;
}

void drawCentredString(const std::string& text, const qn::platform::ui::Rect& area,
                       const qn::platform::graphics::Font& font, const qn::platform::ui::Colour& colour) {
    const double height = qn::cocoa::draw::string_size_with_font(text, font).height;
    qn::cocoa::draw::draw_string(text, {area.x, area.y + (area.height - height) / 2, area.width, height}, font,
                                 colour);
}
