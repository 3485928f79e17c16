/*
 * Turns template pictures into an archive document and walks such a document back.
 * parse_picture_name takes an optional "@n" off a file's stem and checks the rest as a dotted key.
 * build_document sorts the pictures by key and order, loads and encodes each one, and appends its
 * blob to an "array" member reached through one nested object per key component. for_each_entry
 * walks the objects recursively and reports each "array" it meets, with its dotted key and its
 * element count.
 */
#include "tools/qn-archive/archive.h"

#include "command-line/wording.h"
#include "qn/fundamental/utility.h"
#include "qn/opencv/blob.h"
#include "qn/opencv/json-document.h"
#include "qn/opencv/opencv.h"
#include "qn/platform/image.h"
#include "qn/platform/string.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace qn::archive {

namespace {

// The trailing dot is checked before splitting; any empty component ("a..b", ".a") or one named
// "array", the member that holds the list, is refused.
bool valid_key(const std::string& key) {
    if (key.empty() || key.back() == '.') return false;
    for (const std::string& component : fundamental::string::split(key, '.'))
        if (component.empty() || component == "array") return false;
    return true;
}

// A picture file as the cell images recognition compares: 8-bit R, G, B, padding.
bool load_cell_image(const std::filesystem::path& path, cv::Mat& cell, std::string& error) {
    // An empty picture is how decoding reports failure; the reason decode_file left is then
    // reworded.
    const cv::Mat picture = platform::image::decode_file(path, error);
    if (picture.empty()) {
        error = command_line::cannot_read(error);
        return false;
    }
    cell = opencv::image2cv(picture);
    return true;
}

// The "array" under a dotted key, made on the way where missing. Every
// component names a member, digits too.
nlohmann::json& array_at(nlohmann::json& document, const std::string& key) {
    nlohmann::json* node = &document;
    for (const std::string& component : fundamental::string::split(key, '.'))
        node = &node->emplace(component, nlohmann::json::object()).first.value();
    return node->emplace("array", nlohmann::json::array()).first.value();
}

// A node's own array is reported before its children. After each child, resize takes the child's
// name back off, so siblings never see it. A dot is added only when the key already holds a name,
// so top-level names carry no leading dot.
void walk(const nlohmann::json& node, std::string& key, const std::function<void(const Entry&)>& visit) {
    if (!node.is_object()) return;
    if (const auto array = node.find("array"); array != node.end())
        visit({key, array->is_array() ? array->size() : 0});
    const std::size_t length = key.size();
    for (const auto& [name, child] : node.items()) {
        if (name == "array") continue;
        if (length > 0) key += '.';
        key += name;
        walk(child, key, visit);
        key.resize(length);
    }
}

} // namespace

// picture is reset first, so no field is left over from an earlier call. The last "@" counts:
// "a@b@3" gives key "a@b" and order 3. "a@", "a@2x" and "a@-1" are refused: from_chars accepts a
// minus sign, hence the check for a negative order.
bool parse_picture_name(const std::filesystem::path& path, Picture& picture, std::string& error) {
    std::string stem = path.stem().string();
    picture = Picture{};
    picture.path = path;
    if (const std::size_t at = stem.rfind('@'); at != std::string::npos) {
        const char* first = stem.data() + at + 1;
        const char* last = stem.data() + stem.size();
        const auto [end, problem] = std::from_chars(first, last, picture.order);
        if (problem != std::errc() || end != last || first == last || picture.order < 0) {
            error = path.string() + ": the part after \"@\" must be a whole number";
            return false;
        }
        stem.resize(at);
    }
    if (!platform::String::from_utf8(stem)) {
        error = path.string() + ": the name is not UTF-8, as an archive key must be";
        return false;
    }
    if (!valid_key(stem)) {
        error = path.string() + ": \"" + stem + "\" is no archive key";
        return false;
    }
    picture.key = stem;
    return true;
}

bool build_document(std::vector<Picture> pictures, nlohmann::json& document, std::string& error) {
    // Sorting by key and then order puts any duplicates next to each other, so one comparison with
    // the previous picture finds them, and each key's array is filled in order. On failure the
    // document keeps the members already added.
    std::sort(pictures.begin(), pictures.end(),
              [](const Picture& a, const Picture& b) { return std::tie(a.key, a.order) < std::tie(b.key, b.order); });
    document = nlohmann::json::object();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& picture = pictures[i];
        if (i > 0 && pictures[i - 1].key == picture.key && pictures[i - 1].order == picture.order) {
            error = picture.path.string() + ": same key and order as " + pictures[i - 1].path.string();
            return false;
        }
        cv::Mat cell;
        if (!load_cell_image(picture.path, cell, error)) return false;
        const std::string blob = opencv::cv2str(cell);
        // An empty blob, or one longer than an archive string may be, is refused before anything
        // is appended under the key.
        if (blob.empty() || blob.size() > opencv::kMaxJsonStringBytes) {
            error = picture.path.string() + ": too large for a template, whose text may have at most " +
                    std::to_string(opencv::kMaxJsonStringBytes) + " bytes";
            return false;
        }
        array_at(document, picture.key).push_back(blob);
    }
    return true;
}

void for_each_entry(const nlohmann::json& document, const std::function<void(const Entry&)>& visit) {
    // The walk starts from the root with an empty key.
    std::string key;
    walk(document, key, visit);
}

} // namespace qn::archive
