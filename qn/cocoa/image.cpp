/*
 * Inverts a bitmap's colour channels.
 */
#include "qn/cocoa/image.h"

#include <opencv2/core.hpp>

namespace qn::cocoa::img {

cv::Mat inverse_color(const cv::Mat& image) {
    if (image.empty() || image.type() != CV_8UC4) return {};
    cv::Mat inverted;
    // XOR with 255 inverts each of the first three bytes (200 becomes 55); XOR with 0 leaves the
    // fourth as it is.
    cv::bitwise_xor(image, cv::Scalar(255, 255, 255, 0), inverted);
    return inverted;
}

} // namespace qn::cocoa::img
