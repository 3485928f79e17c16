#pragma once

#include "tests/support/big_endian.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qn::test {

// A PNG chunk: its length, type, data and checksum.
inline std::string png_chunk(std::string_view type, std::string_view data) {
    const std::string body = std::string(type) + std::string(data);
    std::uint32_t crc = 0xFFFFFFFF;
    for (const unsigned char byte : body) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return big_endian(data.size(), 4) + body + big_endian(~crc, 4);
}

// `png` with `chunks` put right after its header chunk.
inline std::string with_chunks_after_header(const std::string& png, const std::string& chunks) {
    constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4; // signature, IHDR
    return png.substr(0, kAfterHeader) + chunks + png.substr(kAfterHeader);
}

// Picture files whose headers the decoders accept, announcing a size with
// no pixel data behind it.

// A PNG: the signature, the IHDR chunk (8-bit R, G, B, A) with its checksum,
// and the header of a first IDAT chunk, where libpng's header read stops.
inline std::string png_header(std::uint32_t width, std::uint32_t height) {
    const std::string ihdr = big_endian(width, 4) + big_endian(height, 4) + std::string("\x08\x06\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", ihdr) + big_endian(256, 4) + "IDAT";
}

// A JPEG frame header (baseline, one 8-bit component).
inline std::string jpeg_frame(std::uint32_t width, std::uint32_t height) {
    return std::string("\xFF\xC0\0\x0b\x08", 5) + big_endian(height, 2) + big_endian(width, 2) +
           std::string("\x01\x01\x11\x00", 4);
}

// A JPEG: start of image, frame header, start of scan, end of image.
inline std::string jpeg_header(std::uint32_t width, std::uint32_t height) {
    return std::string("\xFF\xD8", 2) + jpeg_frame(width, height) + std::string("\xFF\xDA\0\x08\x01\x01\0\0\x3F\0", 10) +
           std::string("\xFF\xD9", 2);
}

// A 20000x20000 JPEG that shows 16x16 to a hand walk of its markers: a
// restart marker (which has no length), two stray bytes that a walker takes
// for one and libjpeg skips, then a comment holding a 16x16 frame header
// right where that length lands the walker; the real frame header follows.
inline std::string lying_jpeg() {
    const std::string hidden = jpeg_frame(16, 16);
    const std::string comment = std::string("\xFF\xFE", 2) + big_endian(2 + hidden.size(), 2) + hidden;
    const std::string real = jpeg_header(20000, 20000);
    return std::string("\xFF\xD8\xFF\xD0\0\x06", 6) + comment + real.substr(2);
}

} // namespace qn::test
