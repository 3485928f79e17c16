#pragma once

#include <opencv2/core/mat.hpp>

#include <string>
#include <string_view>

namespace qn::platform::image {

// PNG bytes decoded to 8-bit B, G, R (`with_alpha` false) or B, G, R, A,
// as OpenCV lays pixels out. Unlike OpenCV's decoder it prints nothing:
// libpng's complaint about bad bytes comes back in `error`.
cv::Mat decode_png(std::string_view bytes, bool with_alpha, std::string& error);

} // namespace qn::platform::image
