#pragma once

#include "qn/platform/property_list.h"

#include <vector>

namespace qn::platform::plist {

// Visits `root` depth first, each open dictionary and array on a stack of
// its own: no recursion, whatever the depth. The visitor's open(value)
// begins a dictionary or array and close(value) ends it, key(name) comes
// before each dictionary item, leaf(value) is every other value. Each
// returns false to stop the walk, which then returns false.
template <typename Visitor>
bool walk(const Value& root, Visitor& visitor) {
    struct Frame {
        const Value* container;
        Dictionary::const_iterator item; // in a dictionary
        std::size_t index = 0;           // in an array
    };
    std::vector<Frame> stack;
    const auto visit = [&](const Value& value) {
        if (const auto* dictionary = value.get_if<Dictionary>()) {
            stack.push_back({&value, dictionary->begin()});
            return visitor.open(value);
        }
        if (value.is<Array>()) {
            stack.push_back({&value, {}});
            return visitor.open(value);
        }
        return visitor.leaf(value);
    };
    if (!visit(root)) return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const Value& container = *frame.container;
        if (const auto* dictionary = container.get_if<Dictionary>()) {
            if (frame.item != dictionary->end()) {
                const auto& [name, item] = *frame.item++;
                if (!visitor.key(name) || !visit(item)) return false;
                continue;
            }
        } else if (const auto* array = container.get_if<Array>(); array && frame.index < array->size()) {
            if (!visit((*array)[frame.index++])) return false;
            continue;
        }
        stack.pop_back();
        if (!visitor.close(container)) return false;
    }
    return true;
}

} // namespace qn::platform::plist
