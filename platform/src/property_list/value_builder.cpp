/*
 * Implements the builder's ordering checks. Each call first checks placement (value_may_come or
 * the key checks), then counts through Tally, and only then changes the stack. A refusal therefore
 * leaves the stack unchanged, and once a problem is recorded every later call fails.
 */
#include "value_builder.h"

#include <utility>

namespace qn::platform::plist {

bool ValueBuilder::value_may_come() {
    // root_ is set only when a value is placed at the top, so anything after it is a second
    // top-level value.
    if (root_) return tally_.refuse("more than one value at its top");
    if (in_dictionary() && !stack_.back().key) return tally_.refuse("a dictionary value without its key");
    return tally_.problem().empty();
}

bool ValueBuilder::open(Value container) {
    if (!value_may_come() || !tally_.open()) return false;
    // A new frame has no key, so a fresh dictionary first asks for a key.
    stack_.push_back({std::move(container), std::nullopt});
    return true;
}

bool ValueBuilder::key(std::string name) {
    if (!wants_key()) return tally_.refuse("a dictionary key where none belongs");
    if (!tally_.value(name.size())) return false;
    stack_.back().key = std::move(name);
    return true;
}

bool ValueBuilder::leaf(Value value) {
    if (!value_may_come()) return false;
    std::uint64_t bytes = 0;
    if (const auto* text = value.get_if<std::string>()) bytes = text->size();
    if (const auto* data = value.get_if<Data>()) bytes = data->size();
    if (!tally_.value(bytes)) return false;
    // Placed only after counting, so a refused leaf is never stored.
    place(std::move(value));
    return true;
}

bool ValueBuilder::close() {
    if (!tally_.problem().empty()) return false;
    if (stack_.empty()) return tally_.refuse("an end where nothing is open");
    // A dictionary whose last key has no value cannot be closed.
    if (stack_.back().key) return tally_.refuse("a dictionary key without its value");
    Value finished = std::move(stack_.back().container);
    stack_.pop_back();
    // Decremented here so the tally's depth follows the stack and the next open is measured from
    // the right level.
    tally_.close();
    place(std::move(finished));
    return true;
}

void ValueBuilder::place(Value value) {
    if (stack_.empty()) {
        root_ = std::move(value);
        return;
    }
    Frame& parent = stack_.back();
    if (auto* array = parent.container.get_if<Array>()) {
        array->push_back(std::move(value));
        return;
    }
    if (auto* dictionary = parent.container.get_if<Dictionary>())
        dictionary->insert_or_assign(std::move(*parent.key), std::move(value));
    // Clears the used key so the dictionary's next value needs a new one; arrays return before
    // this and never hold a key.
    parent.key.reset();
}

} // namespace qn::platform::plist
