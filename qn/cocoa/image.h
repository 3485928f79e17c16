#pragma once

#include <opencv2/core/mat.hpp>

namespace qn::cocoa::img {

// A new bitmap with red, green and blue inverted and the fourth channel
// kept; empty for an empty or non-CV_8UC4 bitmap.
cv::Mat inverse_color(const cv::Mat& image);

} // namespace qn::cocoa::img
