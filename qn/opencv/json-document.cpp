#include "qn/opencv/json-document.h"

#include "qn/platform/host_files.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qn::opencv {
namespace {

using nlohmann::json;

// Builds the document as the parser reads it, each value put in place once,
// and stops at the first value past a limit.
class ArchiveJsonBuilder {
public:
    explicit ArchiveJsonBuilder(std::size_t text_bytes)
        : text_bytes_(text_bytes), budget_(kJsonCostFloor + text_bytes * kJsonCostPerTextByte) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(json::number_integer_t value) { return add(value); }
    bool number_unsigned(json::number_unsigned_t value) { return add(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return add(value); }
    bool binary(json::binary_t& value) { return add(json::binary(std::move(value))); }
    bool string(json::string_t& value) {
        if (value.size() > kMaxJsonStringBytes)
            return refuse("a string longer than " + std::to_string(kMaxJsonStringBytes) + " bytes");
        return charge(value.size()) && add(std::move(value));
    }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(json::string_t& name) {
        const std::size_t above = open_.back().key_bytes;
        key_bytes_ = above + (above > 0 ? 1 : 0) + name.size();
        if (key_bytes_ > kMaxJsonKeyBytes)
            return refuse("a key longer than " + std::to_string(kMaxJsonKeyBytes) + " bytes with the keys above it");
        if (!charge(kJsonMemberCost + name.size())) return false;
        key_ = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const json::exception&) {
        not_json_at_ = position;
        return false;
    }

    json& document() { return document_; }
    const std::string& error() const { return error_; }
    // Where the text stopped being JSON: the parser's count of the bytes
    // it read; nothing when it is JSON or passed a limit first.
    std::optional<std::size_t> not_json_at() const { return not_json_at_; }

private:
    // An open container and the dotted key of the member it is; an array's
    // elements take their array's key.
    struct Open {
        json* node;
        std::size_t key_bytes;
    };

    bool refuse(std::string why) {
        error_ = std::move(why);
        return false;
    }

    // Where the next value goes.
    json& slot() {
        if (open_.empty()) return document_;
        json& parent = *open_.back().node;
        return parent.is_array() ? parent.emplace_back() : parent[key_];
    }

    // Counts `cost` bytes of the parsed form; false once past the budget.
    bool charge(std::size_t cost) {
        cost_ += cost;
        if (cost_ <= budget_) return true;
        return refuse("it would take more than " + std::to_string(budget_) + " bytes of memory parsed (" +
                      std::to_string(kJsonCostFloor) + " and " + std::to_string(kJsonCostPerTextByte) +
                      " for each of its " + std::to_string(text_bytes_) + " bytes)");
    }

    // The next value, put in place; null once past the limit on values or
    // the budget.
    json* place(json value) {
        if (++values_ > kMaxJsonValues) {
            refuse("more than " + std::to_string(kMaxJsonValues) + " values");
            return nullptr;
        }
        if (!charge(kJsonValueCost)) return nullptr;
        json& placed = slot();
        placed = std::move(value);
        return &placed;
    }

    bool add(json value) { return place(std::move(value)) != nullptr; }

    bool open(json container) {
        if (open_.size() == static_cast<std::size_t>(kMaxJsonDepth))
            return refuse("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        const bool member = !open_.empty() && open_.back().node->is_object();
        const std::size_t key_bytes = open_.empty() ? 0 : member ? key_bytes_ : open_.back().key_bytes;
        json* placed = place(std::move(container));
        if (placed) open_.push_back({placed, key_bytes});
        return placed != nullptr;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    json document_;
    std::vector<Open> open_;
    std::string key_;
    std::size_t key_bytes_ = 0;
    std::size_t values_ = 0;
    const std::size_t text_bytes_;
    const std::size_t budget_;
    std::size_t cost_ = 0;
    std::string error_;
    std::optional<std::size_t> not_json_at_;
};

// "not JSON at line L, column C": the byte the parser read last, or the
// end of a text cut short. A person finds the place in an editor.
std::string not_json_at(std::string_view text, std::size_t bytes_read) {
    const std::size_t at = std::min(bytes_read > 0 ? bytes_read - 1 : 0, text.size());
    const std::string_view before = text.substr(0, at);
    const std::size_t line_start = before.rfind('\n') + 1; // 0 on the first line
    std::string where = "not JSON at line " + std::to_string(std::count(before.begin(), before.end(), '\n') + 1) +
                        ", column " + std::to_string(at - line_start + 1);
    if (at == text.size()) where += ", where it ends";
    return where;
}

} // namespace

std::optional<json> parse_json(std::string_view text, std::string& error) {
    ArchiveJsonBuilder builder(text.size());
    if (json::sax_parse(text, &builder)) return std::move(builder.document());
    error = builder.not_json_at() ? not_json_at(text, *builder.not_json_at()) : builder.error();
    return std::nullopt;
}

std::optional<json> read_json_file(const std::filesystem::path& path, std::size_t max_bytes, std::string& error) {
    const auto text = platform::files::read_regular(path, max_bytes, platform::files::Links::Follow, error);
    if (!text) return std::nullopt;
    return parse_json(*text, error);
}

} // namespace qn::opencv
