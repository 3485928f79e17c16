#pragma once

#include "qn/platform/virtual/window_screen.h"

#include <opencv2/core/mat.hpp>

namespace qn::tools {

// Where the picture shows what, in screen points from its top left.
namespace controls_frame {
inline constexpr platform::ui::Rect kSwitches{10, 10, 355, 120};
inline constexpr platform::ui::Rect kButtons{10, 140, 355, 40};
inline constexpr platform::ui::Rect kComposite{10, 190, 355, 225};
inline constexpr double kHeight = 425;
} // namespace controls_frame

// One of each of the overlay's drawn controls in a pass-through window of
// this process, with a finger held on "Save": the top of the screen as
// `screen` shows it (R G B X, 2 pixels a point). Needs the simulated
// platform and the interface texts in place; sets attack patterns and
// priorities of g_game_settings for the rows to show.
cv::Mat draw_controls_frame(platform::simulated::WindowScreen& screen);

} // namespace qn::tools
