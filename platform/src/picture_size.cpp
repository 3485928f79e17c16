/*
 * Reads the width and height a PNG or JPEG announces, from header bytes alone, after matching the
 * same signatures as the picture reader; torn or unexpected layouts give nothing.
 */
#include "picture_size.h"

#include <cstdint>

namespace qn::platform::image {
namespace {

std::uint32_t big_endian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    // Bytes are read most significant first, so 00 00 01 F4 gives 500.
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The IHDR chunk comes first: length, "IHDR", width, height.
std::optional<PictureSize> png_size(std::string_view bytes) {
    // After the 8-byte signature and the chunk's 4-byte length, the type sits at 12, the width at
    // 16 and the height at 20; 24 bytes cover them all.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    return PictureSize{big_endian(bytes, 16, 4), big_endian(bytes, 20, 4), PictureFormat::png};
}

// Walks the segments up to the first start-of-frame: precision, height, width.
std::optional<PictureSize> jpeg_size(std::string_view bytes) {
    // Offset 2 is just past the start-of-image marker.
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        const std::size_t length = big_endian(bytes, at + 2, 2);
        // C0 to CF count as frames except C4, C8 and CC, which are walked past like other
        // segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the marker, the 2-byte length and the precision byte, the height is at at + 5
            // and the width at at + 7.
            if (at + 9 > bytes.size()) return std::nullopt;
            return PictureSize{big_endian(bytes, at + 7, 2), big_endian(bytes, at + 5, 2), PictureFormat::jpeg};
        }
        // A length under 2 cannot cover its own length field, so the bytes are taken as torn.
        if (length < 2) return std::nullopt;
        // A segment at 2 with length 16 moves the walk to 20, where the next marker should be.
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureSize> picture_size(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return png_size(bytes);
    if (bytes.starts_with("\xFF\xD8")) return jpeg_size(bytes);
    return std::nullopt;
}

} // namespace qn::platform::image
