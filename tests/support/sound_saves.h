#pragma once

#include "tests/support/shared_references.h"

#include <cstdint>
#include <string>

namespace qn::test {

// A game's save as XML that comes to `values` values once read (the
// dictionary, its key and array among them): a list of scores, each a
// whole number. 200,001 values make 5 MB.
inline std::string xml_save_of(std::uint64_t values) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<plist version=\"1.0\">\n<dict>\n\t<key>scores</key>\n\t<array>\n";
    for (std::uint64_t i = 3; i < values; ++i) xml += "\t\t<integer>" + std::to_string(1000000 + i) + "</integer>\n";
    return xml + "\t</array>\n</dict>\n</plist>\n";
}

// The same in the binary form: an array of `values` - 1 references to one
// string.
inline std::string binary_save_of(std::uint64_t values) {
    return shared_references(1, values - 1, 8);
}

} // namespace qn::test
