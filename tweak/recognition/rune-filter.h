#pragma once

#include "qn/struct/basic-types.h"
#include "tweak/model/rune.h"
#include "tweak/recognition/compare.h"

#include <memory>
#include <string>

namespace qn {

class BlockTrait;

// One rule of a classifier: the rune a matching cell gets. Copies share the
// comparator.
struct RuneFilter {
    // A colour box.
    RuneFilter(const RGB& low, const RGB& high, const Rune& matched);
    // An image template from one archive string.
    RuneFilter(const std::string& archive_string, const Rune& matched);
    RuneFilter(std::shared_ptr<const Compare> comparator, const Rune& matched);

    // False and 0 without a comparator.
    bool operator==(const BlockTrait& trait) const;
    double fuzzy_compare(const BlockTrait& trait) const;
    // "[letter]" and the comparator's description.
    std::string msg() const;

    Rune rune;
    std::shared_ptr<const Compare> compare;
};

} // namespace qn
