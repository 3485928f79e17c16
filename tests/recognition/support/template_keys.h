#pragma once

#include "tweak/model/rune.h"

#include <string>
#include <vector>

namespace qn::test {

// A key of the TOS template lists, the list it fills and the rune each of
// its templates gives.
struct KeyRune {
    std::string key;
    std::string list;
    Rune rune;
};

// Every key in the order the lists add them, from the recognition tests' data.
std::vector<KeyRune> read_template_keys();

} // namespace qn::test
