#pragma once

#include "tests/support/picture_headers.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace qn::test {

// `count` letters "a" deflated, as PNG's compressed chunks hold them, made
// a megabyte at a time.
inline std::string deflated_letters(std::size_t count) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::vector<Bytef> letters(std::size_t{1} << 20, 'a');
    std::vector<Bytef> out(std::size_t{1} << 16);
    std::string deflated;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const std::size_t piece = std::min(count, letters.size());
        count -= piece;
        flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = letters.data();
        stream.avail_in = static_cast<uInt>(piece);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            deflated.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return deflated;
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
