/*
 * Provides two image helpers. image2cv copies a four-channel bitmap into a new matrix with the
 * padding channel zeroed. fuzzy_match_template scores an image against a template: it screens both
 * with matchable, resizes the image to the template, and converts both to grey with to_grey when
 * their element types differ.
 */
#include "qn/opencv/opencv.h"

#include <opencv2/imgproc.hpp>

namespace qn::opencv {

namespace {

bool matchable(const cv::Mat& matrix) {
    return !matrix.empty() && matrix.dims == 2 && (matrix.depth() == CV_8U || matrix.depth() == CV_32F) &&
           matrix.channels() <= 4;
}

// Colour to grey as the matcher expects it; a single channel already is grey.
bool to_grey(const cv::Mat& matrix, cv::Mat& grey) {
    if (matrix.channels() == 1) {
        grey = matrix;
        return true;
    }
    // A two-channel matrix has no grey conversion here and is refused.
    if (matrix.channels() < 3) return false;
    // COLOR_BGR2GRAY takes both three- and four-channel input.
    cv::cvtColor(matrix, grey, cv::COLOR_BGR2GRAY);
    return true;
}

} // namespace

cv::Mat image2cv(const cv::Mat& bitmap) {
    if (bitmap.empty() || bitmap.dims != 2) return {};
    cv::Mat matrix(bitmap.rows, bitmap.cols, CV_8UC4, cv::Scalar::all(0));
    // For any other type, the zero-filled matrix of the right size is returned as it is.
    if (bitmap.type() != CV_8UC4) return matrix;
    // These are source and destination channel pairs, 0 to 0, 1 to 1 and 2 to 2. Channel 3 keeps
    // the 0 from the fill.
    const int red_green_blue[] = {0, 0, 1, 1, 2, 2};
    cv::mixChannels(&bitmap, 1, &matrix, 1, red_green_blue, 3);
    return matrix;
}

double fuzzy_match_template(const cv::Mat& image, const cv::Mat& templ, int method) {
    if (!matchable(image) || !matchable(templ) || method < cv::TM_SQDIFF || method > cv::TM_CCOEFF_NORMED) return 0.0;

    cv::Mat source = image;
    if (image.rows != templ.rows || image.cols != templ.cols) {
        cv::Mat resized;
        // Once the image has the template's size, matchTemplate's result is a single 1 x 1 value.
        cv::resize(image, resized, templ.size(), 0, 0, cv::INTER_LINEAR);
        source = resized;
    }
    cv::Mat pattern = templ;
    if (source.type() != pattern.type()) {
        cv::Mat grey_source;
        cv::Mat grey_pattern;
        if (!to_grey(source, grey_source) || !to_grey(pattern, grey_pattern)) return 0.0;
        // For example, CV_8U against CV_32F still differs after greying and scores 0.
        if (grey_source.type() != grey_pattern.type()) return 0.0;
        source = grey_source;
        pattern = grey_pattern;
    }

    cv::Mat result;
    cv::matchTemplate(source, pattern, result, method);
    double minimum = 0;
    cv::minMaxLoc(result, &minimum);
    switch (method) {
    case cv::TM_SQDIFF_NORMED: return 1.0 - minimum;
    // For example, a raw squared difference of 250000 scores 0.75.
    case cv::TM_SQDIFF: return 1.0 - minimum / 1000000.0;
    default: return minimum;
    }
}

} // namespace qn::opencv
