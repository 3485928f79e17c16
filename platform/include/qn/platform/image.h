#pragma once

#include <opencv2/core/mat.hpp>

#include <string_view>

namespace qn::platform::image {

// The system's bitmaps are cv::Mat of type CV_8UC4. Screen images and the
// cell images cut from them hold bytes R, G, B, X per pixel (X unused);
// pictures loaded from files hold R, G, B, A (A = 255 where opaque).

// A picture file (PNG, JPEG...) at a device path; empty when it is missing
// or no picture.
cv::Mat load(std::string_view device_path);
// As load, but kept for the life of the process and shared by every
// caller: callers draw into a clone, never into the result.
cv::Mat load_cached(std::string_view device_path);

} // namespace qn::platform::image
