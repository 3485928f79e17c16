/*
 * Checks image_average_color and inverse_color. image_average_color writes the mean of the first
 * three channels of a four-channel 8-bit image into three bytes and returns whether it could.
 * inverse_color inverts the first three channels into a new image and keeps the fourth.
 */
#include "qn/cocoa/draw.h"
#include "qn/cocoa/image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

using qn::cocoa::draw::image_average_color;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The outputs start at 1, 2, 3, and the optional follows only the return value, so a failure
// yields nullopt whatever the bytes hold.
std::optional<Rgb> average(const cv::Mat& image) {
    Rgb out{1, 2, 3};
    if (!image_average_color(image, out.r, out.g, out.b)) return std::nullopt;
    return out;
}

TEST(AverageColor, UniformImageGivesExactlyItsColour) {
    for (const cv::Vec4b& pixel : {cv::Vec4b(0, 0, 0, 0), cv::Vec4b(255, 255, 255, 0), cv::Vec4b(12, 200, 77, 9)}) {
        const cv::Mat image(7, 5, CV_8UC4, cv::Scalar(pixel[0], pixel[1], pixel[2], pixel[3]));
        EXPECT_EQ(average(image), (Rgb{pixel[0], pixel[1], pixel[2]}));
    }
}

// The means are (0 + 255) / 2 = 127.5, expected as 128; (10 + 11) / 2 = 10.5, expected as 10; and
// 100. The fourth channel differs (255 and 0) without effect.
TEST(AverageColor, MeanOfMixedPixelsRoundsAndIgnoresThePadding) {
    cv::Mat image(1, 2, CV_8UC4);
    image.at<cv::Vec4b>(0, 0) = {0, 10, 100, 255};
    image.at<cv::Vec4b>(0, 1) = {255, 11, 100, 0};
    EXPECT_EQ(average(image), (Rgb{128, 10, 100}));
    // A crop of a larger bitmap averages only its own pixels.
    cv::Mat big(4, 4, CV_8UC4, cv::Scalar(50, 60, 70, 0));
    // Only the top-left 2x2 of big is repainted, then averaged through a view into big. The
    // surrounding 50, 60, 70 pixels must not leak in.
    big(cv::Rect(0, 0, 2, 2)).setTo(cv::Scalar(10, 20, 30, 0));
    EXPECT_EQ(average(big(cv::Rect(0, 0, 2, 2))), (Rgb{10, 20, 30}));
}

// An empty Mat and a three-channel image both make the function return false.
TEST(AverageColor, NothingToAverageReportsFailure) {
    EXPECT_EQ(average(cv::Mat()), std::nullopt);
    EXPECT_EQ(average(cv::Mat(2, 2, CV_8UC3, cv::Scalar(1, 2, 3))), std::nullopt);
}

// Each thread makes 2000 calls on its own image. Any result other than that image's colour counts
// as wrong.
TEST(AverageColor, ConcurrentCallersEachGetTheirOwnImagesColour) {
    const cv::Mat red(8, 8, CV_8UC4, cv::Scalar(200, 0, 0, 0));
    const cv::Mat blue(8, 8, CV_8UC4, cv::Scalar(0, 0, 200, 0));
    std::atomic<int> wrong{0};
    const auto worker = [&](const cv::Mat& image, Rgb expected) {
        for (int i = 0; i < 2000; ++i) {
            if (average(image) != expected) ++wrong;
        }
    };
    std::thread a(worker, std::cref(red), Rgb{200, 0, 0});
    std::thread b(worker, std::cref(blue), Rgb{0, 0, 200});
    a.join();
    b.join();
    EXPECT_EQ(wrong, 0);
}

TEST(InverseColor, InvertsColourAndKeepsTheFourthChannel) {
    cv::Mat image(1, 2, CV_8UC4);
    image.at<cv::Vec4b>(0, 0) = {0, 100, 255, 7};
    image.at<cv::Vec4b>(0, 1) = {255, 255, 255, 255};
    const cv::Mat inverted = qn::cocoa::img::inverse_color(image);
    // Each of the first three channels becomes 255 minus its value: (0, 100, 255, 7) becomes (255,
    // 155, 0, 7).
    EXPECT_EQ(inverted.at<cv::Vec4b>(0, 0), cv::Vec4b(255, 155, 0, 7));
    EXPECT_EQ(inverted.at<cv::Vec4b>(0, 1), cv::Vec4b(0, 0, 0, 255));
    EXPECT_EQ(image.at<cv::Vec4b>(0, 0), cv::Vec4b(0, 100, 255, 7)); // a copy
    EXPECT_TRUE(qn::cocoa::img::inverse_color(cv::Mat()).empty());
}

} // namespace
