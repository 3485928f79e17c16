#pragma once

#include "picture_reader.h"

#include <png.h>

namespace qn::platform::image {

// PNG through libpng's simplified interface, which reports problems in the
// image record instead of printing them.
class PngReader final : public PictureReader {
public:
    explicit PngReader(std::string_view bytes) : bytes_(bytes) {}
    ~PngReader() override { png_image_free(&image_); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // libpng's png_read_info, up to the first image data.
    bool read_header(std::string& error);

private:
    bool decode_into(cv::Mat& picture, std::string& error) override;

    std::string_view bytes_;
    png_image image_{};
};

} // namespace qn::platform::image
