// libFuzzer target: the game-information page's capped JSON reader against
// a full parse of the same text, with a dictionary of JSON's tokens and the
// battle data's keys (capped_json_fuzz.dict).
#include "tweak/interface/pages/capped-json-reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::json;

// `document` with each array cut to the elements the reader keeps.
json trimmed(json document) {
    std::vector<json*> pending{&document};
    while (!pending.empty()) {
        json& node = *pending.back();
        pending.pop_back();
        if (node.is_array() && node.size() > CappedJsonReader::kKeptElements)
            node.erase(node.begin() + CappedJsonReader::kKeptElements, node.end());
        if (node.is_structured())
            for (json& child : node) pending.push_back(&child);
    }
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool cut = false;
    std::string error;
    const auto kept = CappedJsonReader::read(text, false, cut, error);
    const json full = json::parse(text, nullptr, false);
    // It takes what a full parse takes, and says why it refuses the rest.
    if (kept.has_value() == full.is_discarded() || (!kept && error.empty())) __builtin_trap();
    if (!kept) return 0;
    // What it keeps when nothing is cut is the whole document, but for the
    // elements of an array past those it keeps.
    if (!cut && *kept != trimmed(full)) __builtin_trap();
    // The leading part of an array or object, as a save cut at the page's
    // bound holds, still reads, and is said to be cut.
    if (full.is_structured()) {
        const std::size_t first = text.find_first_of("[{");
        const auto part = CappedJsonReader::read(text.substr(0, first + 1 + (size - first) / 2), true, cut, error);
        if (!part || !cut) __builtin_trap();
    }
    return 0;
}
