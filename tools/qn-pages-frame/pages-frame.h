#pragma once

#include "emulator/device-shell.h"
#include "qn/platform/ui/view.h"

#include <opencv2/core/mat.hpp>

#include <string>

namespace qn::tools {

// The setting screen opened over the game in front of `shell` (the
// interface controller activated), with the page named `page` on view:
// the panel as the screen shows it (R G B X, 2 pixels a point). Empty when
// the screen does not open or has no such page. The screen stays open.
cv::Mat draw_setting_page(emulator::DeviceShell& shell, const std::string& page);

// How many characters of the texts `view` and the views in it show no
// font has a glyph for (drawn as boxes).
int missing_glyphs(const platform::ui::View& view);

} // namespace qn::tools
