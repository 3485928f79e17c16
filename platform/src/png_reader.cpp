#include "png_reader.h"

namespace qn::platform::image {

bool PngReader::read_header(std::string& error) {
    image_.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image_, bytes_.data(), bytes_.size())) {
        error = image_.message;
        return false;
    }
    width_ = image_.width;
    height_ = image_.height;
    return true;
}

bool PngReader::decode_into(cv::Mat& picture, std::string& error) {
    image_.format = PNG_FORMAT_RGBA;
    // Frees the decoder's state whether or not it succeeds.
    if (png_image_finish_read(&image_, nullptr, picture.data, static_cast<png_int_32>(picture.step[0]), nullptr)) {
        return true;
    }
    error = image_.message;
    return false;
}

} // namespace qn::platform::image
