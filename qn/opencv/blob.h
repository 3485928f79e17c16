#pragma once

#include <opencv2/core.hpp>

#include <string>

namespace qn::opencv {

// The archive's matrix blob, as Base64 text. Little-endian: columns (i16),
// rows (i16), element type code (i16, depth + 8 x (channels - 1)), pixel
// byte count n (i32), then n bytes of pixels row after row without padding.

// RFC 4648 Base64 with "=" padding, on one line.
std::string base64_encode(const std::string& bytes);

// Empty text for a matrix the blob cannot describe (more than two
// dimensions, more than 32767 rows or columns, more than 2^31 - 1 bytes).
std::string cv2str(const cv::Mat& matrix);

// A matrix that owns a copy of the blob's pixels. Empty for a blob that is
// short, whose byte count is not rows x columns x element size, that holds
// fewer pixel bytes than it announces, or whose size or type no matrix
// holds; bytes after the pixels are ignored.
cv::Mat str2cv(const std::string& text);

} // namespace qn::opencv
