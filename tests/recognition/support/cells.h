#pragma once

#include "qn/struct/basic-types.h"
#include "tweak/model/block-trait.h"
#include "tweak/model/rune.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <string>

namespace qn::test {

// An 8 by 8 cell picture, R G B and a zero padding byte, the same for the
// same seed; pictures of different seeds score far below every threshold
// against each other.
cv::Mat cell_picture(std::uint64_t seed);
// The picture as one string of the image archive.
std::string archive_string(const cv::Mat& picture);

// Sampled cells: the colour alone, or pixels with a colour no colour row holds.
BlockTrait cell_with_color(const RGB& color);
BlockTrait cell_with_image(const cv::Mat& picture);

// All five fields.
void expect_same_rune(const Rune& actual, const Rune& expected);

} // namespace qn::test
