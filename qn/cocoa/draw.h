#pragma once

#include "qn/platform/graphics.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <string>

namespace qn::cocoa::draw {

using platform::graphics::Colour;
using platform::graphics::Font;
using platform::graphics::LineBreak;
using platform::graphics::Rect;
using platform::graphics::Size;
using platform::graphics::TextAlignment;

// The average colour of a bitmap (CV_8UC4, R G B X), each channel rounded
// to the nearest byte. False, with the outputs untouched, for an empty
// bitmap or one of another type: the caller has nothing to recognise.
// Safe from any thread.
bool image_average_color(const cv::Mat& image, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);

// The size of the text on one line.
Size string_size_with_font(const std::string& text, const Font& font);
// The size of the text wrapped into `constraint` with `mode`.
Size string_size_with_attributes(const std::string& text, const Font& font, Size constraint, LineBreak mode);
// `font` shrunk until the text fits `width` on one line, down to `minimum_size`.
Font font_fitting_width(const std::string& text, const Font& font, double width, double minimum_size);

// Into the current drawing context: wrapped at word boundaries, centred.
void draw_string(const std::string& text, Rect rect, const Font& font, Colour colour);
void draw_string_with_attributes(const std::string& text, Rect rect, const Font& font, Colour colour, LineBreak mode,
                                 TextAlignment alignment);

} // namespace qn::cocoa::draw
