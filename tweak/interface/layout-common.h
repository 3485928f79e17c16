#pragma once

#include "qn/platform/graphics.h"
#include "qn/platform/ui/geometry.h"

#include <string>

// The colours the overlay's drawn controls share.
class QNLayoutCommon {
public:
    // The accent: titles of enabled buttons, a plain switch that is on.
    static const qn::platform::ui::Colour& classBlueColor();
    // The smallest size a control's title shrinks to when its text is longer
    // than its room; still read at a glance on a phone's screen.
    static constexpr double kMinimumTitleSize = 6.5;
    // The share of a control's width its title leaves clear at each side,
    // so that no letter touches the control's border.
    static constexpr double kTitleMargin = 0.05;
};

// The platform's named colours the controls draw with.
namespace qn::interface::colour {
inline constexpr platform::ui::Colour black{0, 0, 0, 1};
inline constexpr platform::ui::Colour white{1, 1, 1, 1};
inline constexpr platform::ui::Colour grey{0.5, 0.5, 0.5, 1};
inline constexpr platform::ui::Colour light_grey{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};
inline constexpr platform::ui::Colour green{0, 1, 0, 1};
} // namespace qn::interface::colour

// One line of text centred in `area` both ways, into the view being drawn;
// a longer text is drawn smaller, down to the minimum title size, to fit.
void drawCentredString(const std::string& text, const qn::platform::ui::Rect& area,
                       const qn::platform::graphics::Font& font, const qn::platform::ui::Colour& colour);
