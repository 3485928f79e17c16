#include "png_reader.h"

#include "qn/platform/big_endian.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace qn::platform::image {
namespace {

// setjmp's answer when decoding stopped at the last row.
constexpr int kRowsComplete = 2;
// A chunk's length and type before its data, and its checksum after.
constexpr std::size_t kChunkHead = 8;
constexpr std::size_t kChunkCrc = 4;

bool is_ancillary(std::string_view type) { return (static_cast<unsigned char>(type[0]) & 0x20) != 0; }

} // namespace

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

// Whether libpng has every row of the picture: past the last row of a
// plain picture, or past the last of an interlaced picture's seven passes.
bool PngReader::rows_complete() const {
    if (png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE) return png_get_current_pass_number(png_) >= 7;
    return png_get_current_row_number(png_) >= height_;
}

// Moves past the ancillary chunks at the reading point but transparency,
// which the pixels need; libpng reads on from the next other chunk.
void PngReader::pass_over_ancillary_chunks() {
    while (bytes_.size() - at_ >= kChunkHead) {
        const std::string_view type = bytes_.substr(at_ + 4, 4);
        if (!is_ancillary(type) || type == "tRNS") return;
        const std::uint64_t length = big_endian(bytes_, at_, 4);
        const std::size_t after_head = bytes_.size() - at_ - kChunkHead;
        if (after_head < kChunkCrc || length > after_head - kChunkCrc) png_error(png_, "the file ends early");
        at_ += kChunkHead + static_cast<std::size_t>(length) + kChunkCrc;
    }
}

void PngReader::read_bytes(png_structp png, png_bytep out, std::size_t length) {
    auto& reader = *static_cast<PngReader*>(png_get_io_ptr(png));
    if (reader.height_ > 0 && reader.rows_complete()) png_longjmp(png, kRowsComplete);
    const png_uint_32 state = png_get_io_state(png);
    if (state & PNG_IO_CHUNK_HDR) reader.pass_over_ancillary_chunks();
    if (length > reader.bytes_.size() - reader.at_) png_error(png, "the file ends early");
    if (state & PNG_IO_CHUNK_DATA) reader.chunk_bytes_handed_ += length;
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
    png_set_chunk_malloc_max(png_, kMaxChunkBytes);
    png_read_info(png_, info_);
    return true;
}

// 8-bit R, G, B, A whatever the file holds: palettes and grey expanded,
// transparency made alpha, 16-bit samples scaled, opaque where there is
// no alpha. What follows the last row (the end of the compressed data, the
// chunks after it) is not read: the picture is whole without it.
bool PngReader::read_pixels(png_bytepp rows) {
    if (const int jumped = setjmp(png_jmpbuf(png_))) return jumped == kRowsComplete;
    png_set_expand(png_);
    png_set_scale_16(png_);
    png_set_gray_to_rgb(png_);
    png_set_add_alpha(png_, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    if (png_get_rowbytes(png_, info_) != std::size_t{width_} * 4) png_error(png_, "unexpected row layout");
    png_read_image(png_, rows);
    return true;
}

} // namespace qn::platform::image
