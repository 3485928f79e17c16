#include "png_reader.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace qn::platform::image {

PngReader::PngReader(std::string_view bytes) : bytes_(bytes) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, jump_back, on_warning);
    if (png_) info_ = png_create_info_struct(png_);
}

PngReader::~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }

void PngReader::jump_back(png_structp png, png_const_charp message) {
    auto& reader = *static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader.message_, sizeof reader.message_, "%s", message);
    png_longjmp(png, 1);
}

void PngReader::read_bytes(png_structp png, png_bytep out, std::size_t length) {
    auto& reader = *static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > reader.bytes_.size() - reader.at_) png_error(png, "the file ends early");
    std::memcpy(out, reader.bytes_.data() + reader.at_, length);
    reader.at_ += length;
}

bool PngReader::read_header(std::string& error) {
    if (!info_ || !read_info()) {
        error = message_;
        return false;
    }
    width_ = png_get_image_width(png_, info_);
    height_ = png_get_image_height(png_, info_);
    return true;
}

bool PngReader::decode_into(cv::Mat& picture, std::string& error) {
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.rows));
    for (int row = 0; row < picture.rows; ++row) rows[static_cast<std::size_t>(row)] = picture.ptr(row);
    if (read_pixels(rows.data())) return true;
    error = message_;
    return false;
}

// Only trivially destructible values live between each setjmp and the
// libpng calls that may jump back to it.
bool PngReader::read_info() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_read_fn(png_, this, read_bytes);
    // Every chunk but the header, palette, transparency and image data is
    // passed over, however large; none is stored.
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_cache_max(png_, 0);
    png_set_chunk_malloc_max(png_, kMaxChunkBytes);
    png_read_info(png_, info_);
    return true;
}

// 8-bit R, G, B, A whatever the file holds: palettes and grey expanded,
// transparency made alpha, 16-bit samples scaled, opaque where there is
// no alpha.
bool PngReader::read_pixels(png_bytepp rows) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_expand(png_);
    png_set_scale_16(png_);
    png_set_gray_to_rgb(png_);
    png_set_add_alpha(png_, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    if (png_get_rowbytes(png_, info_) != std::size_t{width_} * 4) png_error(png_, "unexpected row layout");
    png_read_image(png_, rows);
    png_read_end(png_, nullptr);
    return true;
}

} // namespace qn::platform::image
