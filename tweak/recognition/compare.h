#pragma once

#include "qn/struct/basic-types.h"

#include <opencv2/core/mat.hpp>

#include <string>
#include <utility>

namespace qn {

class BlockTrait;

// Decides whether a cell's image trait matches.
class Compare {
public:
    virtual ~Compare() = default;
    virtual bool operator==(const BlockTrait& trait) const = 0;
    virtual double fuzzy_compare(const BlockTrait& trait) const = 0;
    // One line for diagnostics.
    virtual std::string msg() const = 0;
};

// The trait's average colour lies in an inclusive box; tests red first,
// low bound before high bound. A NaN channel never matches.
class ColorCompare final : public Compare {
public:
    ColorCompare(const RGB& low_color, const RGB& high_color) : low(low_color), high(high_color) {}

    bool operator==(const BlockTrait& trait) const override;
    // 1 on a match, else 0.
    double fuzzy_compare(const BlockTrait& trait) const override;
    std::string msg() const override;

    RGB low;
    RGB high;
};

// The trait's pixels against a template from the image archive.
class ImageCompare final : public Compare {
public:
    // Decodes one archive string; a blob that does not decode leaves the
    // template empty, which matches nothing.
    explicit ImageCompare(const std::string& archive_string);
    // A template decoded already.
    explicit ImageCompare(cv::Mat template_image) : image(std::move(template_image)) {}

    // Score strictly above 0.98.
    bool operator==(const BlockTrait& trait) const override;
    // 1 - the normalised squared difference; 1 for identical pixels.
    double fuzzy_compare(const BlockTrait& trait) const override;
    std::string msg() const override;

    cv::Mat image;
};

} // namespace qn
