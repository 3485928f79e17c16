#pragma once

#include <cstdint>
#include <string>

namespace qn::platform::plist {

// The most a property list may come to once read.
struct Bounds {
    int depth = 0;            // dictionaries and arrays in one another
    std::uint64_t values = 0; // every value, dictionary keys among them
    std::uint64_t bytes = 0;  // of strings, keys and data
};

// What a property list comes to, counted value by value as it is read or
// written; refuses, once and for good, whatever would take it past its
// bounds.
class Tally {
public:
    explicit Tally(const Bounds& bounds) : bounds_(bounds) {}

    // Each false, with the reason in problem(), when refused.
    // A dictionary or array begins; it counts as a value.
    bool open();
    void close() { --depth_; }
    // Any other value, or a dictionary key, of `bytes` of text or data.
    bool value(std::uint64_t bytes = 0);
    // Whether `bytes` more would stay within the bounds, counting nothing:
    // asked before a string or data is made.
    bool fits(std::uint64_t bytes);

    const std::string& problem() const { return problem_; }
    bool refuse(std::string why);

private:
    Bounds bounds_;
    int depth_ = 0;
    std::uint64_t values_ = 0;
    std::uint64_t bytes_ = 0;
    std::string problem_;
};

} // namespace qn::platform::plist
