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

// A PNG or JPEG file by host path as 8-bit R, G, B, A (A = 255 where
// opaque). The size comes from the decoder's own header read, before any
// pixel is decoded. Empty, with the reason in `error`, for a file that is
// no regular file, is larger than kMaxPictureFileBytes, is no PNG or JPEG,
// has a header its decoder refuses or one announcing a size beyond the
// limits above, or does not decode.
cv::Mat decode_file(const std::filesystem::path& path, std::string& error);

// Writes an 8-bit R, G, B, A bitmap as a PNG file, with its alpha or, for
// the screen images whose fourth byte is unused, as opaque R, G, B. The
// file is written whole or not at all, as files::write_atomically writes:
// a link at the path is replaced, never followed; a folder, a device or a
// pipe there is refused. False, with the reason naming the path in
// `error`, when it was not written.
enum class Alpha { kept, dropped };
bool write_png(const std::filesystem::path& path, const cv::Mat& bitmap, Alpha alpha, std::string& error);

// A picture file (PNG or JPEG) at a device path, reached without following
// a link (device_files.h) and decoded as decode_file decodes it; empty when
// it is missing, a link or no picture.
cv::Mat load(std::string_view device_path);
// As load, but kept for the life of the process and shared by every
// caller: callers draw into a clone, never into the result.
cv::Mat load_cached(std::string_view device_path);

} // namespace qn::platform::image
