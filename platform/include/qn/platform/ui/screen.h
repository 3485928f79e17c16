#pragma once

#include "qn/platform/ui/geometry.h"

namespace qn::platform::ui {

// The main screen as the toolkit sees it: bounds in points (portrait, at
// the origin) and pixels per point, from the installed device.
Rect main_screen_bounds();
double main_screen_scale();

} // namespace qn::platform::ui
