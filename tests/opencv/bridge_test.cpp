/*
 * Tests image2cv and fuzzy_match_template. image2cv copies a four-channel bitmap into a new matrix
 * with the fourth channel zeroed. fuzzy_match_template turns a template match into one score,
 * where equal pictures score close to 1 and unusable input scores 0. The table test pairs each
 * input with the inclusive range its score must fall in. Other tests check that the caller's image
 * is not changed and how the raw minimum is mapped for two methods.
 */
#include "qn/opencv/opencv.h"
#include "tests/opencv/picture.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace {

using qn::opencv::fuzzy_match_template;
using qn::opencv::image2cv;
using qn::test::picture;

// The fourth channel is set to 0xEE so the test can see it replaced by zero. The first three
// channels must come through unchanged.
TEST(Image2Cv, CopiesRedGreenBlueAndZeroesThePadding) {
    cv::Mat bitmap(3, 2, CV_8UC4); // 2 wide, 3 high
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) bitmap.at<cv::Vec4b>(r, c) = cv::Vec4b(10 * r + c, 100 + r, 200 - c, 0xEE);

    const cv::Mat matrix = image2cv(bitmap);
    ASSERT_EQ(matrix.rows, 3);
    ASSERT_EQ(matrix.cols, 2);
    ASSERT_EQ(matrix.type(), CV_8UC4);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(matrix.at<cv::Vec4b>(r, c), cv::Vec4b(10 * r + c, 100 + r, 200 - c, 0));
    // The result owns its own pixels rather than sharing the bitmap's buffer.
    EXPECT_NE(matrix.data, bitmap.data);
}

TEST(Image2Cv, EmptyBitmapGivesEmptyMatrixAndOtherTypesAreNotDrawn) {
    EXPECT_TRUE(image2cv(cv::Mat()).empty());
    // A three-channel input is not copied. The result still takes the input's size and four
    // channels, but every byte is zero.
    const cv::Mat undrawn = image2cv(picture(4, 5, CV_8UC3));
    ASSERT_EQ(undrawn.size(), cv::Size(5, 4));
    EXPECT_EQ(undrawn.type(), CV_8UC4);
    EXPECT_EQ(cv::countNonZero(undrawn.reshape(1)), 0);
}

// Scores are computed in single precision.
constexpr double kOne = 1.0 - 1e-6;

// The score must fall between low and high, both inclusive. A range of 0.0 to 0.0 means the call
// must refuse the input.
struct MatchCase {
    const char* name;
    cv::Mat image;
    cv::Mat templ;
    int method;
    double low;
    double high;
};

TEST(FuzzyMatchTemplate, ScoresByTable) {
    const cv::Mat cell = picture(8, 8, CV_8UC4);
    const cv::Mat larger = picture(10, 10, CV_8UC4);
    cv::Mat larger_at_cell_size;
    // The ten-pixel picture is shrunk to the template's size here, so a score of 1 shows the
    // matcher shrinks the image the same way.
    cv::resize(larger, larger_at_cell_size, cell.size(), 0, 0, cv::INTER_LINEAR);
    cv::Mat grey_equivalent; // 3 channels that turn into the same grey as the cell
    // Dropping alpha leaves the same blue, green and red, so both sides become the same grey once
    // converted.
    cv::cvtColor(cell, grey_equivalent, cv::COLOR_BGRA2BGR);
    cv::Mat grey;
    cv::cvtColor(cell, grey, cv::COLOR_BGRA2GRAY);
    cv::Mat inverted;
    cv::bitwise_not(cell, inverted);

    const MatchCase cases[] = {
        {"equal images", cell, cell.clone(), cv::TM_SQDIFF_NORMED, kOne, 1.0 + 1e-9},
        {"different images", cell, inverted, cv::TM_SQDIFF_NORMED, -1.0, 0.9},
        {"image resized to the template", larger, larger_at_cell_size, cv::TM_SQDIFF_NORMED, kOne, 1.0 + 1e-9},
        {"four channels against three on grey", cell, grey_equivalent, cv::TM_SQDIFF_NORMED, kOne, 1.0 + 1e-9},
        {"empty image", cv::Mat(), cell, cv::TM_SQDIFF_NORMED, 0.0, 0.0},
        {"empty template", cell, cv::Mat(), cv::TM_SQDIFF_NORMED, 0.0, 0.0},
        {"grey is already grey", grey, cell, cv::TM_SQDIFF_NORMED, kOne, 1.0 + 1e-9},
        {"two channels cannot turn grey", picture(8, 8, CV_8UC2), cell, cv::TM_SQDIFF_NORMED, 0.0, 0.0},
        {"depth the matcher cannot take", picture(8, 8, CV_16UC4), picture(8, 8, CV_16UC4), cv::TM_SQDIFF_NORMED, 0.0, 0.0},
        {"unknown method", cell, cell, 6, 0.0, 0.0},
    };
    for (const MatchCase& c : cases) {
        const double score = fuzzy_match_template(c.image, c.templ, c.method);
        EXPECT_GE(score, c.low) << c.name;
        EXPECT_LE(score, c.high) << c.name;
    }
}

TEST(FuzzyMatchTemplate, LeavesTheCallersImageAlone) {
    const cv::Mat larger = picture(10, 10, CV_8UC4);
    const cv::Mat before = larger.clone();
    fuzzy_match_template(larger, picture(8, 8, CV_8UC4), cv::TM_SQDIFF_NORMED);
    EXPECT_EQ(larger.size(), cv::Size(10, 10));
    // The matcher may resize its input, but it must work on a copy: the caller's matrix keeps its
    // size and every value.
    EXPECT_EQ(cv::norm(larger, before, cv::NORM_INF), 0.0);
}

TEST(FuzzyMatchTemplate, MapsTheMinimumByMethod) {
    // One-pixel float images: the squared difference is (a - b)^2.
    const cv::Mat a(1, 1, CV_32FC1, cv::Scalar(1000.0));
    // 707.10678 squared is about 500000. So TM_SQDIFF is expected to map a squared difference of
    // 500000 to 0.5.
    const cv::Mat b(1, 1, CV_32FC1, cv::Scalar(1000.0 - 707.10678));
    EXPECT_NEAR(fuzzy_match_template(a, b, cv::TM_SQDIFF), 0.5, 1e-4);
    // Cross correlation a x b comes back unchanged.
    EXPECT_NEAR(fuzzy_match_template(a, b, cv::TM_CCORR), 1000.0 * (1000.0 - 707.10678), 1.0);
}

} // namespace
