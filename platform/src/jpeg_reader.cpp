/*
 * Decodes JPEG bytes from memory with libjpeg. Errors, warnings of missing or damaged data, and
 * too many scans all longjmp back to the setjmp in read_header or read_pixels, which then return
 * false with the reason held in errors_. The constructor installs these handlers before any read.
 * read_header must succeed before decode_into, which writes RGBA rows straight into the caller's
 * matrix.
 */
#include "jpeg_reader.h"

#include <jerror.h>

#include <cstdio>

namespace qn::platform::image {

JpegReader::JpegReader(std::string_view bytes) : bytes_(bytes) {
    // jpeg_std_error fills in the standard handlers first; the assignments after it replace only
    // error exit and message output.
    info_.err = jpeg_std_error(&errors_);
    errors_.error_exit = jump_back;
    errors_.emit_message = on_message;
    jpeg_create_decompress(&info_);
    progress_.progress_monitor = count_scans;
    info_.progress = &progress_;
}

JpegReader::~JpegReader() { jpeg_destroy_decompress(&info_); }

void JpegReader::jump_back(j_common_ptr info) {
    // info->err points at errors_, an Errors that derives from jpeg_error_mgr, so the cast reaches
    // its jump and message buffers.
    auto& errors = static_cast<Errors&>(*info->err);
    (*info->err->format_message)(info, errors.message);
    std::longjmp(errors.jump, 1);
}

void JpegReader::on_message(j_common_ptr info, int level) {
    // Negative levels are warnings; zero and above are trace output and are dropped.
    if (level >= 0) return; // trace messages
    switch (info->err->msg_code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        // jump_back never returns, so these cases never fall through to default.
        jump_back(info);
    default:
        break;
    }
}

// libjpeg reports its progress at least once per scan it reads.
void JpegReader::count_scans(j_common_ptr info) {
    // With kMaxScans at 100, scans 1 to 100 pass and the start of scan 101 stops decoding with its
    // own message.
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxScans) return;
    auto& errors = static_cast<Errors&>(*info->err);
    std::snprintf(errors.message, sizeof errors.message, "more than %d scans", kMaxScans);
    std::longjmp(errors.jump, 1);
}

bool JpegReader::read_header(std::string& error) {
    if (!read_header()) {
        error = errors_.message;
        return false;
    }
    width_ = info_.image_width;
    height_ = info_.image_height;
    return true;
}

bool JpegReader::decode_into(cv::Mat& picture, std::string& error) {
    // Rows are placed step[0] bytes apart, so a matrix with padded rows still gets each row at its
    // start.
    if (read_pixels(picture.data, picture.step[0])) return true;
    error = errors_.message;
    return false;
}

// Only trivially destructible values live between each setjmp and the
// libjpeg calls that may jump back to it.
bool JpegReader::read_header() {
    if (setjmp(errors_.jump)) return false;
    // The source reads bytes_ in place, so those bytes must outlive decoding.
    jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size());
    jpeg_read_header(&info_, TRUE);
    return true;
}

bool JpegReader::read_pixels(unsigned char* data, std::size_t step) {
    if (setjmp(errors_.jump)) return false;
    // Four bytes per pixel match the CV_8UC4 matrix that PictureReader::decode allocates.
    info_.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info_);
    while (info_.output_scanline < info_.output_height) {
        // With a step of 400, row 3 starts 1200 bytes into data; each call reads one row.
        JSAMPROW row = data + info_.output_scanline * step;
        jpeg_read_scanlines(&info_, &row, 1);
    }
    jpeg_finish_decompress(&info_);
    return true;
}

} // namespace qn::platform::image
