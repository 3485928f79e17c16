#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qn::archive {

// One template picture: its archive key and its place among the key's
// templates. A file is named "<key>.png" or "<key>@<n>.png"; "@<n>" orders
// several templates of one key (none counts as 0).
struct Picture {
    std::string key;
    long order = 0;
    std::filesystem::path path;
};

// Parses a picture's file name; false for a name that is not UTF-8 or no
// archive key.
bool parse_picture_name(const std::filesystem::path& path, Picture& picture, std::string& error);

// The archive document for the pictures: each becomes a blob of 8-bit
// R, G, B and a zero padding byte, under its key in key order. False, with
// the reason, when a picture cannot be read, makes a blob longer than an
// archive's string may be, or two share a key and order.
bool build_document(std::vector<Picture> pictures, nlohmann::json& document, std::string& error);

// An object that holds an "array": its dotted key and how many elements its
// "array" has (0 when it is no list).
struct Entry {
    std::string_view key;
    std::size_t elements = 0;
};

// Calls `visit` for each entry in document order. The keys are built in one
// buffer along the walk, a name added on the way down and taken off on the
// way up, so a key costs its own length, not its parents' again.
void for_each_entry(const nlohmann::json& document, const std::function<void(const Entry&)>& visit);

} // namespace qn::archive
