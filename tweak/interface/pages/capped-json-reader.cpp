/*
 * Parses JSON through nlohmann's SAX interface and builds the json document by hand, so that
 * anything past the caps is read over instead of stored. Each value event asks place() for a slot:
 * the root for the first value, or else a new element or member under the innermost open
 * container. A null slot means the value is skipped. A container opened on a null slot pushes a
 * level with a null node, so everything inside it is skipped too. read() runs one parse and hands
 * back the document, the left-out flag and any error.
 */
#include "tweak/interface/pages/capped-json-reader.h"

#include <utility>

using nlohmann::json;

std::optional<json> CappedJsonReader::read(std::string_view text, bool partial, bool& cut, std::string& error) {
    CappedJsonReader reader;
    // The final true asks the parser to reject anything after the value.
    const bool whole = json::sax_parse(text, &reader, json::input_format_t::json, true);
    cut = partial || reader.left_out_;
    // A partial text fails at its cut end, but it still yields what was read once the root was
    // begun: "[1,2" gives [1,2], while an empty text gives an error.
    if (!whole && !(partial && reader.rooted_)) {
        error = reader.error_;
        return std::nullopt;
    }
    return std::move(reader.root_);
}

json* CappedJsonReader::place(bool container) {
    if (levels_.empty()) {
        rooted_ = true;
        return &root_;
    }
    Level& level = levels_.back();
    if (!level.node) return nullptr;
    // There is no room once 100000 values are stored, or for a container when 16 containers, the
    // root counted, are already open around it.
    const bool room = values_ < kKeptValues && (!container || levels_.size() < kKeptLevels);
    if (level.node->is_array()) {
        // Elements past the 21st are skipped without setting left_out_, since the 21st already
        // shows there were more; elements refused for lack of room do set it.
        if (level.count++ >= kKeptElements) return nullptr;
        left_out_ = left_out_ || !room;
        return room ? &level.node->emplace_back() : nullptr;
    }
    // Members past the cap were already marked as left out in key().
    if (!key_kept_) return nullptr;
    left_out_ = left_out_ || !room;
    // operator[] adds the member, so a repeated key overwrites its earlier value and counts again.
    return room ? &(*level.node)[key_] : nullptr;
}

bool CappedJsonReader::add(json value) {
    if (json* slot = place(false)) {
        *slot = std::move(value);
        ++values_;
    }
    // Always true: skipping a value never stops the parse.
    return true;
}

bool CappedJsonReader::open(json container) {
    json* slot = place(true);
    if (slot) {
        *slot = std::move(container);
        ++values_;
    }
    // The level is pushed even for a null slot, so that end_object or end_array pops the matching
    // one.
    levels_.push_back({slot, 0});
    return true;
}

bool CappedJsonReader::null() { return add(nullptr); }
bool CappedJsonReader::boolean(bool value) { return add(value); }
bool CappedJsonReader::number_integer(number_integer_t value) { return add(value); }
bool CappedJsonReader::number_unsigned(number_unsigned_t value) { return add(value); }
bool CappedJsonReader::number_float(number_float_t value, const string_t&) { return add(value); }
bool CappedJsonReader::string(string_t& value) { return add(std::move(value)); }
bool CappedJsonReader::binary(binary_t& value) { return add(json::binary(std::move(value))); }
bool CappedJsonReader::start_object(std::size_t) { return open(json::object()); }
bool CappedJsonReader::start_array(std::size_t) { return open(json::array()); }

bool CappedJsonReader::key(string_t& value) {
    Level& level = levels_.back();
    // An object keeps the members of its first 256 keys; keys inside a skipped container are
    // neither kept nor marked as left out.
    key_kept_ = level.node && level.count++ < kKeptMembers;
    left_out_ = left_out_ || (level.node && !key_kept_);
    key_ = std::move(value);
    return true;
}

bool CappedJsonReader::end_object() {
    levels_.pop_back();
    return true;
}

bool CappedJsonReader::end_array() {
    levels_.pop_back();
    return true;
}

bool CappedJsonReader::parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
    // Not every description says where (a number out of range does not).
    error_ = std::string(error.what()) + " (at byte " + std::to_string(position) + " of the JSON)";
    // Returning false stops the parse, so sax_parse reports failure to read().
    return false;
}
