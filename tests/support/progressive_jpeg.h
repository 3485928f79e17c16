#pragma once

#include <string>

namespace qn::test {

// An 8x8 grey progressive JPEG of `scans` scans, every coefficient zero.
// One Huffman code of one bit, for the symbol 0, serves every scan, so
// each scan's data is the one byte its single block needs. The scans: the
// DC scan, then one first and one refining scan of each AC coefficient in
// turn, a progression libjpeg takes as it comes, 127 scans at most; or,
// `repeated`, the DC scan again and again. Without `data` every scan lacks
// its byte.
inline std::string progressive_jpeg(int scans, bool repeated = false, bool data = true) {
    const auto segment = [](char marker, const std::string& body) {
        const std::size_t length = body.size() + 2;
        return std::string{'\xFF', marker, static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)} + body;
    };
    const std::string one_code = std::string(1, '\x01') + std::string(15, '\0') + std::string(1, '\0');
    std::string jpeg = "\xFF\xD8";
    jpeg += segment('\xDB', std::string(1, '\0') + std::string(64, '\x01'));
    jpeg += segment('\xC2', std::string("\x08\x00\x08\x00\x08\x01\x01\x11\x00", 9));
    jpeg += segment('\xC4', '\x00' + one_code) + segment('\xC4', '\x10' + one_code);
    for (int scan = 0; scan < scans; ++scan) {
        // Start and end of the band, then the bit positions before and now.
        char band = 0, bits = 0;
        if (scan > 0 && !repeated) {
            const bool refining = scan > 63;
            band = static_cast<char>(refining ? scan - 63 : scan);
            bits = refining ? '\x10' : '\x01';
        }
        jpeg += segment('\xDA', std::string("\x01\x01\x00", 3) + band + band + bits);
        if (data) jpeg += '\x7F'; // the one-bit code, then padding
    }
    return jpeg + "\xFF\xD9";
}

} // namespace qn::test
