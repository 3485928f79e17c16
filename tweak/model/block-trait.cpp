/*
 * Keeps a cell's trait behind a private record. Copy construction and copy assignment copy that
 * record, and assignment to itself is skipped. Because copy operations and a destructor are
 * declared, no move is generated implicitly, so moving a trait copies it.
 */
#include "tweak/model/block-trait.h"

namespace qn {

struct BlockTrait::PRIVATE {
    RGB color;
    cv::Mat mat; // shares its buffer with the copies of this trait
};

BlockTrait::BlockTrait() : d(std::make_unique<PRIVATE>()) {}

BlockTrait::BlockTrait(const BlockTrait& other) : d(std::make_unique<PRIVATE>(*other.d)) {}

BlockTrait& BlockTrait::operator=(const BlockTrait& other) {
    if (this != &other) *d = *other.d;
    return *this;
}

BlockTrait::~BlockTrait() = default;

RGB& BlockTrait::color() { return d->color; }
const RGB& BlockTrait::color() const { return d->color; }
cv::Mat& BlockTrait::mat() { return d->mat; }
const cv::Mat& BlockTrait::mat() const { return d->mat; }
std::string BlockTrait::msg() const { return d->color.msg(); }

} // namespace qn
