#pragma once

#include "picture_reader.h"

#include <png.h>

#include <cstddef>
#include <cstdint>

namespace qn::platform::image {

// PNG through libpng. Only the chunks that make the pixels reach libpng:
// the reader passes every ancillary chunk but transparency (text,
// compressed text, colour profiles, unknown ones) over itself, so that
// none is ever inflated, and it stops at the picture's last row, so that
// image data past the rows is never inflated either: what libpng inflates
// is the rows' own data and at most one read's worth after it. libpng's
// errors jump back to the call that made them, so that no C++ object lives
// across a libpng call; its warnings are kept quiet.
class PngReader final : public PictureReader {
public:
    // No chunk the reader keeps needs more (a palette is 768 bytes).
    static constexpr png_alloc_size_t kMaxChunkBytes = 64 * 1024;

    explicit PngReader(std::string_view bytes);
    ~PngReader() override;
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // libpng's png_read_info, up to the first image data.
    bool read_header(std::string& error);

    // The chunk data (and checksums) handed to libpng so far: all it may
    // inflate lies among them.
    std::uint64_t chunk_bytes_handed() const { return chunk_bytes_handed_; }

private:
    bool decode_into(cv::Mat& picture, std::string& error) override;

    [[noreturn]] static void jump_back(png_structp png, png_const_charp message);
    static void on_warning(png_structp, png_const_charp) {}
    static void read_bytes(png_structp png, png_bytep out, std::size_t length);
    bool rows_complete() const;
    void pass_over_ancillary_chunks();
    bool read_info();
    bool read_pixels(png_bytepp rows);

    std::string_view bytes_;
    std::size_t at_ = 0;
    std::uint64_t chunk_bytes_handed_ = 0;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    char message_[128] = "out of memory";
};

} // namespace qn::platform::image
