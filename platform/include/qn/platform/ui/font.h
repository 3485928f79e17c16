#pragma once

#include "qn/platform/graphics.h"

namespace qn::platform::ui {

// The system font and its bold face at a size in points. Latin, Chinese
// and Japanese text all render in them.
graphics::Font system_font(double size);
graphics::Font bold_system_font(double size);

} // namespace qn::platform::ui
