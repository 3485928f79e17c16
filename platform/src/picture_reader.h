#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qn::platform::image {

// A PNG or JPEG picture in memory, read in two steps: the decoder's own
// header read, which gives the size, then the pixels. No pixel is decoded
// before the caller has seen the size.
class PictureReader {
public:
    virtual ~PictureReader() = default;

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }

    // The pixels as 8-bit R, G, B, A (A = 255 where opaque), width() by
    // height(); empty, with the decoder's reason in `error`, if they do not
    // decode. Called at most once.
    cv::Mat decode(std::string& error);

protected:
    // Fills `picture`, width() by height() in R, G, B, A; false, with the
    // decoder's reason in `error`, if the pixels do not decode.
    virtual bool decode_into(cv::Mat& picture, std::string& error) = 0;

    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

// A reader that has read the header of `bytes`, which must outlive it;
// nothing, with the reason in `error`, for bytes that are no PNG or JPEG or
// whose header the decoder refuses.
std::unique_ptr<PictureReader> read_picture_header(std::string_view bytes, std::string& error);

} // namespace qn::platform::image
