#pragma once

#include <opencv2/core/mat.hpp>

#include <string>
#include <string_view>

namespace qn::platform::graphics {

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Rect&) const = default;
};

// Channels from 0 to 1.
struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const Colour&) const = default;
};

// A font by family name and size in points; fonts of other scripts fill in
// characters the family lacks.
struct Font {
    std::string family = "Helvetica";
    double size = 17;
    bool bold = false;
};

// The device's numbering.
enum class LineBreak : int {
    word_wrap = 0,
    char_wrap = 1,
    clip = 2,
    truncate_head = 3,
    truncate_tail = 4,
    truncate_middle = 5,
};

enum class TextAlignment : int { left = 0, center = 1, right = 2 };

// Makes a bitmap (CV_8UC4, R G B X, one pixel per point) the calling
// thread's current drawing context while it lives; contexts nest.
class ScopedDrawingContext {
public:
    explicit ScopedDrawingContext(cv::Mat& bitmap);
    ~ScopedDrawingContext();
    ScopedDrawingContext(const ScopedDrawingContext&) = delete;
    ScopedDrawingContext& operator=(const ScopedDrawingContext&) = delete;

private:
    cv::Mat* previous_;
};

// Null when the thread has none.
cv::Mat* current_drawing_context();

// The size of the text on one line.
Size measure_text(std::string_view text, const Font& font);
// The size of the text wrapped or cut to fit `constraint` with `mode`.
Size measure_text(std::string_view text, const Font& font, Size constraint, LineBreak mode);
// `font` made smaller in half-point steps until the text fits `width` on one
// line, but never below `minimum_size`: a text that fits keeps its size.
Font font_fitting_width(std::string_view text, const Font& font, double width, double minimum_size);
// Draws into the current drawing context, clipped to `rect` and starting at
// its top; nothing without a current context.
void draw_text(std::string_view text, Rect rect, const Font& font, Colour colour, LineBreak mode,
               TextAlignment alignment);

} // namespace qn::platform::graphics
