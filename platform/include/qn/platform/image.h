#pragma once

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qn::platform::image {

// The system's bitmaps are cv::Mat of type CV_8UC4. Screen images and the
// cell images cut from them hold bytes R, G, B, X per pixel (X unused);
// pictures loaded from files hold R, G, B, A (A = 255 where opaque).

// No screenshot of any screen is larger: the long side of a 5.5-inch phone
// at three pixels per point, the short side of an iPad at two. Larger
// pictures are refused from their header, before decoding costs memory.
constexpr int kMaxPictureSide = 2208;
constexpr int kMaxPictureShortSide = 1536;
constexpr std::size_t kMaxPictureFileBytes = std::size_t{32} << 20;

// A PNG or JPEG file by host path: a PNG as 8-bit B, G, R for `flags`
// cv::IMREAD_COLOR and B, G, R, A otherwise, a JPEG as cv::imread gives it
// for `flags`. Empty, with the reason in `error`, for a file that is no
// regular file, is larger than kMaxPictureFileBytes, is no PNG or JPEG,
// announces a size beyond the limits above or does not decode.
cv::Mat decode_file(const std::filesystem::path& path, int flags, std::string& error);

// A picture file (PNG or JPEG) at a device path; empty when it is missing
// or no picture.
cv::Mat load(std::string_view device_path);
// As load, but kept for the life of the process and shared by every
// caller: callers draw into a clone, never into the result.
cv::Mat load_cached(std::string_view device_path);

} // namespace qn::platform::image
