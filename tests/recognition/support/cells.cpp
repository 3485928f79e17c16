/*
 * Builds sampled cells and cell pictures for the recognition tests. cell_picture gives a seeded 8
 * by 8 four-channel picture with its fourth byte zeroed. cell_with_image puts such a picture in a
 * BlockTrait whose colour is black. expect_same_rune checks five Rune fields, one EXPECT each, so
 * a mismatch names the field.
 */
#include "tests/recognition/support/cells.h"

#include "qn/opencv/blob.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace qn::test {

cv::Mat cell_picture(std::uint64_t seed) {
    cv::Mat picture(8, 8, CV_8UC4);
    // The seed is spread into the generator's state: seed 1 gives 7936 and seed 2 gives 15855, so
    // each seed gives its own picture and the same seed gives the same one.
    cv::RNG random(seed * 7919 + 17);
    // The upper bound 256 is exclusive, so every byte is drawn from 0 to 255.
    random.fill(picture, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    // Only the fourth byte of each pixel is cleared, which gives the colour-and-padding form the
    // header describes.
    for (auto it = picture.begin<cv::Vec4b>(); it != picture.end<cv::Vec4b>(); ++it) (*it)[3] = 0;
    return picture;
}

std::string archive_string(const cv::Mat& picture) { return opencv::cv2str(picture); }

BlockTrait cell_with_color(const RGB& color) {
    BlockTrait cell;
    cell.color() = color;
    return cell;
}

BlockTrait cell_with_image(const cv::Mat& picture) {
    // Starts from a black colour, so only the pixels can tell two such cells apart.
    BlockTrait cell = cell_with_color(RGB(0.0, 0.0, 0.0));
    cell.mat() = picture;
    return cell;
}

void expect_same_rune(const Rune& actual, const Rune& expected) {
    EXPECT_EQ(actual.type, expected.type);
    EXPECT_EQ(actual.addition_type, expected.addition_type);
    EXPECT_EQ(actual.priority, expected.priority);
    EXPECT_EQ(actual.enchanted, expected.enchanted);
    EXPECT_EQ(actual.movable, expected.movable);
}

} // namespace qn::test
