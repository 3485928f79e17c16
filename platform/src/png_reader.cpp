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

cv::Mat PngReader::decode(std::string& error) {
    image_.format = PNG_FORMAT_RGBA;
    cv::Mat picture(static_cast<int>(height_), static_cast<int>(width_), CV_8UC4);
    // Frees the decoder's state whether or not it succeeds.
    if (!png_image_finish_read(&image_, nullptr, picture.data, static_cast<png_int_32>(picture.step[0]), nullptr)) {
        error = image_.message;
        return {};
    }
    return picture;
}

} // namespace qn::platform::image
