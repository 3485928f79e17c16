/*
 * Base64 encoding and decoding for property-list data. encode writes groups of four characters,
 * breaking lines and adding an indent as it goes. decode builds its character-to-value table at
 * compile time and accepts white space anywhere. decode also accepts a final group of two or three
 * characters with or without its padding.
 */
#include "base64.h"

#include <array>
#include <cstdint>

namespace qn::platform::plist::base64 {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> sextets() {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    // Each entry holds the character's index in the alphabet; any other byte stays -1.
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

} // namespace

void encode(const Data& bytes, std::size_t line, std::string_view indent, std::string& out) {
    std::size_t column = 0;
    const auto put = [&](char c) {
        if (column == 0) out += indent;
        out += c;
        // A line of 0 never matches, because column is at least 1 here, so all the output then
        // stays on one line.
        if (++column == line) {
            out += '\n';
            column = 0;
        }
    };
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Missing bytes read as zero. For example, 4 input bytes give one full group and then two
        // characters followed by "==", which is 8 characters in all.
        const std::uint32_t group = std::uint32_t{bytes[i]} << 16 | (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (left > 2 ? bytes[i + 2] : 0);
        put(kAlphabet[group >> 18 & 0x3F]);
        put(kAlphabet[group >> 12 & 0x3F]);
        put(left > 1 ? kAlphabet[group >> 6 & 0x3F] : '=');
        put(left > 2 ? kAlphabet[group & 0x3F] : '=');
    }
    // Closes a part line; empty input writes nothing at all, not even a newline.
    if (column != 0) out += '\n';
}

std::optional<Data> decode(std::string_view text) {
    static constexpr auto kSextets = sextets();
    Data bytes;
    // This is only a guess at the capacity; padding and white space make the real size smaller.
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int filled = 0;
    int padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::int8_t sextet = kSextets[static_cast<unsigned char>(c)];
        // Any alphabet character after a "=" fails, so padding can only end the text.
        if (sextet < 0 || padding > 0) return std::nullopt;
        group = group << 6 | static_cast<std::uint32_t>(sextet);
        if (++filled == 4) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            filled = 0;
        }
    }
    // A last group of two or three characters, its padding written or not.
    if (filled == 1 || padding > 2 || (padding > 0 && filled + padding != 4)) return std::nullopt;
    // Two characters give 12 bits and the top 8 make the byte. For example, values 19 and 16 make
    // group 1232, and 1232 >> 4 gives byte 77.
    if (filled == 2) bytes.push_back(static_cast<std::uint8_t>(group >> 4));
    if (filled == 3) {
        // Three characters give 18 bits. The casts keep the low 8 bits, so the shifts pick bits 17
        // to 10 and bits 9 to 2.
        bytes.push_back(static_cast<std::uint8_t>(group >> 10));
        bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return bytes;
}

} // namespace qn::platform::plist::base64
