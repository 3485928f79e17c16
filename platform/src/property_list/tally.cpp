/*
 * Counts depth, values and bytes against Bounds. refuse records only the first reason, and once a
 * problem is set every later count returns false, so the reported cause stays the original one.
 */
#include "tally.h"

#include <utility>

namespace qn::platform::plist {

bool Tally::refuse(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
    return false;
}

bool Tally::open() {
    // Depth is checked before the value is counted, so a limit of 0 refuses any dictionary or
    // array.
    if (depth_ >= bounds_.depth) return refuse("nested deeper than " + std::to_string(bounds_.depth) + " levels");
    if (!value()) return false;
    ++depth_;
    return true;
}

bool Tally::value(std::uint64_t bytes) {
    if (!problem_.empty()) return false;
    if (values_ >= bounds_.values) return refuse("more than " + std::to_string(bounds_.values) + " values once read");
    if (!fits(bytes)) return false;
    ++values_;
    bytes_ += bytes;
    return true;
}

bool Tally::fits(std::uint64_t bytes) {
    if (!problem_.empty()) return false;
    // Compared by subtraction so the sum cannot overflow; bytes_ never passes bounds_.bytes
    // because it only grows after this test. With bytes 100 and bytes_ 90, 10 more fit and 11 are
    // refused.
    if (bytes <= bounds_.bytes - bytes_) return true;
    return refuse("more than " + std::to_string(bounds_.bytes) + " bytes of strings and data once read");
}

} // namespace qn::platform::plist
