/*
 * Picks a reader by the header bytes, and counts an existing value against Bounds with the same
 * Tally rules the readers use while building.
 */
#include "reader.h"

#include "binary_reader.h"
#include "value_walk.h"
#include "xml_reader.h"

namespace qn::platform::plist {

std::optional<Value> read(std::string_view bytes, const Bounds& bounds, std::string& error) {
    if (bytes.starts_with(kBinaryMagic)) return read_binary(bytes, bounds, error);
    // Other "bplist" versions get an error here rather than being handed to the XML reader.
    if (bytes.starts_with("bplist")) {
        error = "a binary list of a version it does not know";
        return std::nullopt;
    }
    return read_xml(bytes, bounds, error);
}

// Counter tallies as ValueBuilder does: containers through open, keys, strings and data with their
// byte sizes, other leaves with none. walk stops at the first false, and problem() then holds the
// first reason.
std::string bounds_problem(const Value& value, const Bounds& bounds) {
    struct Counter {
        Tally tally;
        bool open(const Value&) { return tally.open(); }
        bool close(const Value&) {
            tally.close();
            return true;
        }
        bool key(const std::string& name) { return tally.value(name.size()); }
        bool leaf(const Value& leaf) {
            if (const auto* text = leaf.get_if<std::string>()) return tally.value(text->size());
            if (const auto* data = leaf.get_if<Data>()) return tally.value(data->size());
            return tally.value();
        }
    } counter{Tally(bounds)};
    walk(value, counter);
    return counter.tally.problem();
}

} // namespace qn::platform::plist
