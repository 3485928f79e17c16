#pragma once

#include "qn/platform/property_list.h"
#include "tally.h"

#include <optional>
#include <string>
#include <vector>

namespace qn::platform::plist {

// Builds one value from what a reader meets, in the order it meets it,
// each open dictionary and array on a stack of its own: no recursion,
// whatever the depth. It counts as it builds (Tally) and refuses, once and
// for good, a value past its bounds or out of place; a reader asks
// fits_bytes() before it makes a string or data, so that nothing past the
// bounds is ever allocated.
class ValueBuilder {
public:
    explicit ValueBuilder(const Bounds& bounds) : tally_(bounds) {}

    // Each false, with the reason in problem(), when refused.
    bool open_dictionary() { return open(Dictionary{}); }
    bool open_array() { return open(Array{}); }
    // In a dictionary, before each of its values.
    bool key(std::string name);
    // A value that is no dictionary or array.
    bool leaf(Value value);
    // Ends the innermost dictionary or array.
    bool close();
    bool fits_bytes(std::uint64_t bytes) { return tally_.fits(bytes); }

    // Open dictionaries and arrays.
    int depth() const { return static_cast<int>(stack_.size()); }
    bool in_dictionary() const { return !stack_.empty() && stack_.back().container.is<Dictionary>(); }
    // In a dictionary whose last key has its value.
    bool wants_key() const { return in_dictionary() && !stack_.back().key; }
    // The whole value has been built.
    bool done() const { return root_.has_value(); }
    Value take() { return std::move(*root_); }

    const std::string& problem() const { return tally_.problem(); }

private:
    struct Frame {
        Value container;
        std::optional<std::string> key; // of the value to come, in a dictionary
    };

    bool open(Value container);
    // Whether a value may come next: one root, each dictionary value after its key.
    bool value_may_come();
    // Puts a finished value into the open container, or as the root.
    void place(Value value);

    Tally tally_;
    std::vector<Frame> stack_;
    std::optional<Value> root_;
};

} // namespace qn::platform::plist
