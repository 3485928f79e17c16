#pragma once

#include <opencv2/core.hpp>

namespace qn::test {

// A deterministic, non-uniform picture.
inline cv::Mat picture(int rows, int cols, int type) {
    cv::Mat matrix(rows, cols, type);
    cv::randu(matrix, cv::Scalar::all(20), cv::Scalar::all(230));
    return matrix;
}

} // namespace qn::test
