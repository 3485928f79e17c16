#pragma once

#include "qn/struct/basic-types.h"

#include <opencv2/core/mat.hpp>

#include <memory>
#include <string>

namespace qn {

// The image trait of one cell: its average colour and its pixels. Copies
// get a record of their own but share the pixel buffer.
class BlockTrait {
public:
    BlockTrait();
    BlockTrait(const BlockTrait& other);
    BlockTrait& operator=(const BlockTrait& other);
    ~BlockTrait();

    RGB& color();
    const RGB& color() const;
    cv::Mat& mat();
    const cv::Mat& mat() const;
    std::string msg() const;

private:
    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};

} // namespace qn
