#pragma once

#include <opencv2/core.hpp>

namespace qn::opencv {

// A copy of a platform bitmap (8-bit, four channels, bytes R, G, B and a
// padding byte) as a matrix of the same layout. The padding byte is written
// as 0 so that template scores never depend on what the source left there.
// A bitmap of another element type cannot be drawn: the matrix then has the
// bitmap's size and all bytes 0. A bitmap without pixels gives an empty matrix.
cv::Mat image2cv(const cv::Mat& bitmap);

// Similarity of `image` to `templ` under the cv::TemplateMatchModes
// `method`, after aligning the image's size (bilinear) and, when the element
// types differ, both sides to grey. Method 1 (normalised squared difference)
// gives 1 for identical pixels; method 0 gives 1 - minimum / 1e6; every
// other method the minimum itself. Inputs the matcher cannot take (empty
// matrices, depths other than 8-bit unsigned and 32-bit float, more than four
// channels, an unknown method) score 0.
double fuzzy_match_template(const cv::Mat& image, const cv::Mat& templ, int method);

} // namespace qn::opencv
