/*
 * Draws and measures text and averages bitmap colours. The text functions hand their work to the
 * platform graphics layer; draw_string fixes word wrap and centring.
 */
#include "qn/cocoa/draw.h"

#include <opencv2/core.hpp>

namespace qn::cocoa::draw {

bool image_average_color(const cv::Mat& image, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
    // Only four-channel byte bitmaps are averaged.
    if (image.empty() || image.type() != CV_8UC4) return false;
    // The plain mean of each channel stands in for scaling the bitmap down
    // to one pixel, and needs no shared buffer.
    const cv::Scalar mean = cv::mean(image);
    // saturate_cast rounds to nearest: a channel of 10, 10 and 11 gives 10.33, so 10.
    red = cv::saturate_cast<std::uint8_t>(mean[0]);
    green = cv::saturate_cast<std::uint8_t>(mean[1]);
    blue = cv::saturate_cast<std::uint8_t>(mean[2]);
    return true;
}

Size string_size_with_font(const std::string& text, const Font& font) {
    return platform::graphics::measure_text(text, font);
}

Size string_size_with_attributes(const std::string& text, const Font& font, Size constraint, LineBreak mode) {
    return platform::graphics::measure_text(text, font, constraint, mode);
}

Font font_fitting_width(const std::string& text, const Font& font, double width, double minimum_size) {
    return platform::graphics::font_fitting_width(text, font, width, minimum_size);
}

void draw_string(const std::string& text, Rect rect, const Font& font, Colour colour) {
    draw_string_with_attributes(text, rect, font, colour, LineBreak::word_wrap, TextAlignment::center);
}

void draw_string_with_attributes(const std::string& text, Rect rect, const Font& font, Colour colour, LineBreak mode,
                                 TextAlignment alignment) {
    platform::graphics::draw_text(text, rect, font, colour, mode, alignment);
}

} // namespace qn::cocoa::draw
