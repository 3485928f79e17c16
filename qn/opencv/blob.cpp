/*
 * Converts OpenCV matrices to and from Base64 text. cv2str writes a 10-byte little-endian header
 * followed by the rows' pixel bytes and encodes the whole with base64_encode. str2cv decodes the
 * text with fundamental::string::base64_decode, checks the header against the data, and copies the
 * pixels into a new matrix. put_le and get_le are the byte helpers both directions share.
 */
#include "qn/opencv/blob.h"

#include "qn/fundamental/utility.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace qn::opencv {

namespace {

// 2 + 2 + 2 + 4 bytes: columns, rows, type code and pixel byte count.
constexpr std::size_t kHeaderSize = 10;

void put_le(std::string& blob, std::uint32_t value, int bytes) {
    // Least significant byte first, so the value 0x0102 with two bytes appends 0x02 and then 0x01.
    for (int i = 0; i < bytes; ++i) blob += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t get_le(const std::string& blob, std::size_t offset, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(blob[offset + i])) << (8 * i);
    return value;
}

std::int16_t get_i16(const std::string& blob, std::size_t offset) {
    // A value above 32767 becomes negative in int16, which str2cv refuses as fewer than one row or
    // column.
    return static_cast<std::int16_t>(get_le(blob, offset, 2));
}

std::int32_t get_i32(const std::string& blob, std::size_t offset) {
    return static_cast<std::int32_t>(get_le(blob, offset, 4));
}

} // namespace

std::string base64_encode(const std::string& bytes) {
    const std::string& alphabet = fundamental::string::base64_chars;
    std::string text;
    // Every 3 input bytes become 4 characters, rounding up; 4 bytes reserve 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            text += k <= count ? alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return text;
}

std::string cv2str(const cv::Mat& matrix) {
    constexpr int kMaxSide = std::numeric_limits<std::int16_t>::max();
    // Rows and columns must fit the header's signed 16-bit fields.
    if (matrix.dims > 2 || matrix.rows > kMaxSide || matrix.cols > kMaxSide) return {};
    const std::uint64_t row_bytes = static_cast<std::uint64_t>(matrix.cols) * matrix.elemSize();
    // This is computed in 64 bits so the product cannot overflow before the check. For example,
    // 32767 x 32767 x 16 bytes is past the int32 maximum and is refused.
    const std::uint64_t n = row_bytes * static_cast<std::uint64_t>(matrix.rows);
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return {};

    std::string blob;
    blob.reserve(kHeaderSize + n);
    put_le(blob, static_cast<std::uint32_t>(matrix.cols), 2);
    put_le(blob, static_cast<std::uint32_t>(matrix.rows), 2);
    // Only the depth and channel bits go into the header.
    put_le(blob, static_cast<std::uint32_t>(matrix.type() & CV_MAT_TYPE_MASK), 2);
    put_le(blob, static_cast<std::uint32_t>(n), 4);
    // Row by row: a view into a larger matrix is not continuous.
    for (int row = 0; row < matrix.rows && row_bytes > 0; ++row)
        blob.append(matrix.ptr<char>(row), row_bytes);
    return base64_encode(blob);
}

cv::Mat str2cv(const std::string& text) {
    const std::string blob = fundamental::string::base64_decode(text);
    // A blob shorter than the header cannot hold its fields.
    if (blob.size() < kHeaderSize) return {};
    const int cols = get_i16(blob, 0);
    const int rows = get_i16(blob, 2);
    const int code = get_i16(blob, 4);
    const std::int64_t n = get_i32(blob, 6);
    // This refuses sizes of 0 or below, and type codes outside the mask or with a depth above
    // CV_64F.
    if (cols < 1 || rows < 1 || code < 0 || code > CV_MAT_TYPE_MASK || CV_MAT_DEPTH(code) > CV_64F) return {};

    const std::int64_t element_size = static_cast<std::int64_t>(CV_ELEM_SIZE(code));
    // The byte count must match the shape exactly; for example, an 8 x 8 CV_8UC4 matrix needs 8 x
    // 8 x 4 = 256. The product is taken in 64 bits.
    if (n != std::int64_t{rows} * cols * element_size) return {};
    // The earlier size check makes this subtraction unable to wrap.
    if (static_cast<std::uint64_t>(n) > blob.size() - kHeaderSize) return {};

    // A newly allocated matrix is continuous, so one memcpy of n bytes fills every row.
    cv::Mat matrix(rows, cols, code);
    std::memcpy(matrix.data, blob.data() + kHeaderSize, static_cast<std::size_t>(n));
    return matrix;
}

} // namespace qn::opencv
