#include "jpeg_reader.h"

namespace qn::platform::image {

JpegReader::JpegReader(std::string_view bytes) : bytes_(bytes) {
    info_.err = jpeg_std_error(&errors_);
    errors_.error_exit = jump_back;
    errors_.output_message = stay_quiet;
    jpeg_create_decompress(&info_);
}

JpegReader::~JpegReader() { jpeg_destroy_decompress(&info_); }

void JpegReader::jump_back(j_common_ptr info) {
    auto& errors = static_cast<Errors&>(*info->err);
    (*info->err->format_message)(info, errors.message);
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
    if (read_pixels(picture.data, picture.step[0])) return true;
    error = errors_.message;
    return false;
}

// Only trivially destructible values live between each setjmp and the
// libjpeg calls that may jump back to it.
bool JpegReader::read_header() {
    if (setjmp(errors_.jump)) return false;
    jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size());
    jpeg_read_header(&info_, TRUE);
    return true;
}

bool JpegReader::read_pixels(unsigned char* data, std::size_t step) {
    if (setjmp(errors_.jump)) return false;
    info_.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info_);
    while (info_.output_scanline < info_.output_height) {
        JSAMPROW row = data + info_.output_scanline * step;
        jpeg_read_scanlines(&info_, &row, 1);
    }
    jpeg_finish_decompress(&info_);
    return true;
}

} // namespace qn::platform::image
