/*
 * Implements the two cell comparators, each with a one-line description for diagnostics. One tests
 * whether the trait's average colour lies in a box; the other matches the trait's pixels against a
 * template.
 */
#include "tweak/recognition/compare.h"

#include "qn/opencv/blob.h"
#include "qn/opencv/opencv.h"
#include "tweak/model/block-trait.h"

#include <opencv2/imgproc.hpp>

#include <cstdio>

namespace qn {

namespace {

constexpr double kImageMatch = 0.98;

// Formats one channel's bounds with one decimal in a field of four, so red 12.5 to 14 gives "
// R(12.5, 14.0)". The 128-byte buffer truncates anything longer.
std::string bounds(const char* channel, double low, double high) {
    char text[128];
    std::snprintf(text, sizeof text, " %s(%4.1f, %4.1f)", channel, low, high);
    return text;
}

} // namespace

bool ColorCompare::operator==(const BlockTrait& trait) const {
    const RGB& c = trait.color();
    return low.r <= c.r && c.r <= high.r && low.g <= c.g && c.g <= high.g && low.b <= c.b && c.b <= high.b;
}

double ColorCompare::fuzzy_compare(const BlockTrait& trait) const { return *this == trait ? 1.0 : 0.0; }

std::string ColorCompare::msg() const {
    return bounds("R", low.r, high.r) + bounds("G", low.g, high.g) + bounds("B", low.b, high.b);
}

ImageCompare::ImageCompare(const std::string& archive_string) : image(opencv::str2cv(archive_string)) {}

bool ImageCompare::operator==(const BlockTrait& trait) const { return fuzzy_compare(trait) > kImageMatch; }

double ImageCompare::fuzzy_compare(const BlockTrait& trait) const {
    return opencv::fuzzy_match_template(trait.mat(), image, cv::TM_SQDIFF_NORMED);
}

std::string ImageCompare::msg() const {
    // Reports only whether a template with pixels is loaded, not what it shows.
    return std::string("this is image compare : file status - ") + (image.data && image.total() > 0 ? "yes" : "no");
}

} // namespace qn
