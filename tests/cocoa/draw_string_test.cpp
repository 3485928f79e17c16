/*
 * Renders text with the drawing helpers into a 240 by 120 four-channel canvas set as the current
 * drawing context. It finds where the ink landed through its bounding box. The tests check
 * rectangle bounds, colour channels, alignment, word wrapping, CJK glyphs, drawing without a
 * context, and font_fitting_width shrinking a font down to a minimum.
 */
#include "qn/cocoa/draw.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

// Fontconfig keeps its font caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace draw = qn::cocoa::draw;
using draw::Rect;

const draw::Font kFont{"DejaVu Sans", 16};
const draw::Colour kWhite{1, 1, 1, 1};

// The bounding box of every pixel that is not black; empty when none.
cv::Rect ink(const cv::Mat& canvas) {
    cv::Mat grey(canvas.size(), CV_8UC1);
    cv::Rect box;
    bool any = false;
    // Only the first three channels decide ink, so alpha alone never counts.
    for (int y = 0; y < canvas.rows; ++y) {
        for (int x = 0; x < canvas.cols; ++x) {
            const auto& p = canvas.at<cv::Vec4b>(y, x);
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            // The first inked pixel seeds the box, and each later one grows it by union.
            box = any ? (box | cv::Rect(x, y, 1, 1)) : cv::Rect(x, y, 1, 1);
            any = true;
        }
    }
    return box;
}

cv::Mat drawn(const std::string& text, Rect rect, draw::LineBreak mode, draw::TextAlignment alignment,
              draw::Colour colour = kWhite) {
    // The canvas starts all zero, so any non-black pixel comes from this draw.
    cv::Mat canvas(120, 240, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    // The context lives until the function returns, and drawing happens inside its lifetime.
    const qn::platform::graphics::ScopedDrawingContext context(canvas);
    draw::draw_string_with_attributes(text, rect, kFont, colour, mode, alignment);
    return canvas;
}

TEST(DrawString, InkStaysInsideItsRectangle) {
    const Rect rect{20, 10, 200, 40};
    const cv::Rect box = ink(drawn("Combo 12", rect, draw::LineBreak::word_wrap, draw::TextAlignment::left));
    ASSERT_FALSE(box.empty());
    // The box lies inside the rectangle exactly when its intersection with the rectangle equals
    // the box. Left alignment must start the ink within 4 pixels of x = 20.
    EXPECT_TRUE((cv::Rect(20, 10, 200, 40) & box) == box);
    EXPECT_LE(box.x, 24); // left aligned
}

// The colour {1, 0, 0, 1} must put ink in channel 0 only, so channels 1 and 2 sum to zero over the
// box.
TEST(DrawString, ColourLandsInTheRightChannels) {
    const cv::Mat canvas =
        drawn("IIII", Rect{0, 0, 240, 40}, draw::LineBreak::clip, draw::TextAlignment::left, {1, 0, 0, 1});
    const cv::Rect box = ink(canvas);
    ASSERT_FALSE(box.empty());
    const cv::Scalar sum = cv::sum(canvas(box));
    EXPECT_GT(sum[0], 0);
    EXPECT_EQ(sum[1], 0);
    EXPECT_EQ(sum[2], 0);
}

TEST(DrawString, CentredTextSitsInTheMiddle) {
    const cv::Rect box =
        ink(drawn("Go", Rect{40, 0, 160, 40}, draw::LineBreak::word_wrap, draw::TextAlignment::center));
    ASSERT_FALSE(box.empty());
    // The rectangle's centre is 40 + 160 / 2 = 120, and the ink's centre must be within 3 pixels
    // of it.
    EXPECT_NEAR(box.x + box.width / 2.0, 120, 3);
}

// Measured on one line the text is wider than 100. Wrapped to width 100 it fits and is at least
// two lines tall.
TEST(DrawString, LongTextWrapsAtWordsAndEachLineIsCentred) {
    const Rect rect{20, 0, 100, 120};
    const std::string text = "Tower of Saviors";
    const draw::Size one_line = draw::string_size_with_font(text, kFont);
    const draw::Size wrapped =
        draw::string_size_with_attributes(text, kFont, {rect.width, 1000}, draw::LineBreak::word_wrap);
    EXPECT_GT(one_line.width, rect.width);
    EXPECT_LE(wrapped.width, rect.width);
    EXPECT_GE(wrapped.height, 2 * one_line.height);

    cv::Mat canvas(120, 240, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    {
        const qn::platform::graphics::ScopedDrawingContext context(canvas);
        // draw_string takes no break mode or alignment; the assertions below require it to wrap
        // and to centre.
        draw::draw_string(text, rect, kFont, kWhite);
    }
    const cv::Rect box = ink(canvas);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.height, static_cast<int>(one_line.height * 1.5));
    // Every line is centred, so the ink is balanced about the middle.
    EXPECT_NEAR(box.x + box.width / 2.0, rect.x + rect.width / 2, 4);
    // The words are never split: no line is cut at the right edge.
    EXPECT_LE(box.x + box.width, rect.x + rect.width);
}

// A width above 40 for four characters at size 16 shows a font with these glyphs was found, and
// drawing them leaves ink.
TEST(DrawString, CjkTextHasAFont) {
    const draw::Size size = draw::string_size_with_font("神魔之塔", kFont);
    EXPECT_GT(size.width, 40);
    EXPECT_FALSE(ink(drawn("神魔之塔", Rect{0, 0, 240, 40}, draw::LineBreak::clip, draw::TextAlignment::left)).empty());
}

// With no current context, draw_string must simply return; reaching the end of the test is the
// check.
TEST(DrawString, WithoutAContextNothingIsDrawn) {
    ASSERT_EQ(qn::platform::graphics::current_drawing_context(), nullptr);
    draw::draw_string("nowhere", Rect{0, 0, 100, 20}, kFont, kWhite);
}

struct Fitting {
    const char* name;
    const char* text;
    double width;
    double expected_size;
};

class FontFittingWidth : public ::testing::TestWithParam<Fitting> {};

// A text that fits keeps its size; a longer one shrinks until it fits, but
// never below the minimum.
TEST_P(FontFittingWidth, ShrinksToTheWidthDownToTheMinimum) {
    const draw::Font fitted = draw::font_fitting_width(GetParam().text, kFont, GetParam().width, 8);
    // An expected_size of 0 marks the shrink case. The result must lie strictly between 8 and 16
    // and fit the width, while half a point more must not fit.
    if (GetParam().expected_size > 0) {
        EXPECT_EQ(fitted.size, GetParam().expected_size);
    } else {
        EXPECT_LT(fitted.size, kFont.size);
        EXPECT_GT(fitted.size, 8);
        EXPECT_LE(draw::string_size_with_font(GetParam().text, fitted).width, GetParam().width);
        draw::Font larger = fitted;
        larger.size += 0.5;
        EXPECT_GT(draw::string_size_with_font(GetParam().text, larger).width, GetParam().width);
    }
    EXPECT_EQ(fitted.family, kFont.family);
}

// Empty text keeps size 16 even at width 10. At width 20 the long text stops at the minimum of 8.
INSTANTIATE_TEST_SUITE_P(Cases, FontFittingWidth,
                         ::testing::Values(Fitting{"fits", "Combo", 200, 16}, Fitting{"empty", "", 10, 16},
                                           Fitting{"shrinks", "Only Count First Combo", 150, 0},
                                           Fitting{"stops_at_the_minimum", "Only Count First Combo", 20, 8}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
