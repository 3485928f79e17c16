#pragma once

#include "qn/platform/property_list.h"
#include "tally.h"

#include <cstddef>
#include <optional>
#include <string>

namespace qn::platform::plist {

// How a writer ended.
enum class Written {
    whole,
    no_form,   // a value this form cannot hold; `why` names it
    too_large, // past `max_bytes`: the writer stopped there
};

// The XML form, laid out one value a line, indented by tabs.
Written write_xml(const Value& value, std::size_t max_bytes, std::string& out, std::string& why);

// The binary form ("bplist00"), every value an object of its own.
Written write_binary(const Value& value, std::size_t max_bytes, std::string& out, std::string& why);

// What to_bytes() does, for readers that take `bounds` and files of the
// largest_binary_form() of them.
std::optional<std::string> write(const Value& value, const Bounds& bounds, std::string& error);

} // namespace qn::platform::plist
