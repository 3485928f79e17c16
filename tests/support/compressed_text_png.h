#pragma once

#include "tests/support/picture_headers.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qn::test {

// `head`, then `count` bytes `filler`, deflated as PNG's compressed chunks
// hold them; the filler is made a megabyte at a time.
inline std::string deflated(const std::string& head, char filler, std::size_t count) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::vector<Bytef> filling(std::size_t{1} << 20, static_cast<Bytef>(filler));
    std::vector<Bytef> out(std::size_t{1} << 16);
    std::string deflated;
    const auto put = [&](const Bytef* in, std::size_t size, int flush) {
        stream.next_in = const_cast<Bytef*>(in);
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            deflated.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    put(reinterpret_cast<const Bytef*>(head.data()), head.size(), count == 0 ? Z_FINISH : Z_NO_FLUSH);
    while (count > 0) {
        const std::size_t piece = std::min(count, filling.size());
        count -= piece;
        put(filling.data(), piece, count == 0 ? Z_FINISH : Z_NO_FLUSH);
    }
    deflateEnd(&stream);
    return deflated;
}

// `count` letters "a" deflated.
inline std::string deflated_letters(std::size_t count) { return deflated({}, 'a', count); }

// A PNG of `width` by `height` opaque white pixels (8-bit R, G, B, A, not
// interlaced) whose image data runs on with `zeros_past_rows` zero bytes
// after its last row, in IDAT chunks of at most 64 KiB.
inline std::string png_with_zeros_past_rows(std::uint32_t width, std::uint32_t height, std::size_t zeros_past_rows) {
    std::string rows;
    for (std::uint32_t row = 0; row < height; ++row) rows += '\0' + std::string(std::size_t{width} * 4, '\xFF');
    const std::string data = deflated(rows, '\0', zeros_past_rows);
    const std::string header = png_header(width, height);
    std::string png = header.substr(0, header.size() - 8); // the signature and IHDR
    for (std::size_t at = 0; at < data.size(); at += 65536) png += png_chunk("IDAT", data.substr(at, 65536));
    return png + png_chunk("IEND", "");
}

// Compressed text chunks whose text inflates to `megabytes` MB in all, at most 7 MB a chunk (libpng's own cap on what one
// ancillary chunk inflates to is 8 MB).
inline std::string compressed_text_chunks(std::size_t megabytes) {
    std::string chunks;
    for (std::size_t left = megabytes; left > 0;) {
        const std::size_t piece = std::min<std::size_t>(left, 7);
        left -= piece;
        const std::string deflated = deflated_letters(piece * 1'000'000);
        chunks += png_chunk("zTXt", std::string("Comment\0\0", 9) + deflated);
    }
    return chunks;
}

} // namespace qn::test
