/*
 * Implements a classifier rule as a rune paired with a shared comparator. The colour and archive
 * constructors both delegate to the comparator constructor.
 */
#include "tweak/recognition/rune-filter.h"

#include "tweak/model/types.h"

namespace qn {

RuneFilter::RuneFilter(const RGB& low, const RGB& high, const Rune& matched)
    : RuneFilter(std::make_shared<ColorCompare>(low, high), matched) {}

// Decoding happens once here, and every copy of this rule shares the resulting template.
RuneFilter::RuneFilter(const std::string& archive_string, const Rune& matched)
    : RuneFilter(std::make_shared<ImageCompare>(archive_string), matched) {}

RuneFilter::RuneFilter(std::shared_ptr<const Compare> comparator, const Rune& matched)
    : rune(matched), compare(std::move(comparator)) {}

bool RuneFilter::operator==(const BlockTrait& trait) const { return compare && *compare == trait; }

double RuneFilter::fuzzy_compare(const BlockTrait& trait) const {
    return compare ? compare->fuzzy_compare(trait) : 0.0;
}

// Builds the bracketed rune-type label followed by the comparator's description. A rule without a
// comparator reads "no set compare".
std::string RuneFilter::msg() const {
    std::string text = "[";
    text += rune_type_to_string(rune.type, true);
    text += ']';
    text += compare ? compare->msg() : std::string("no set compare");
    return text;
}

} // namespace qn
