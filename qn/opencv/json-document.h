#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qn::opencv {

// Limits on an archive's JSON, each checked as the parser reads, so that
// the tree never grows past one and the work stays linear in the text.
// An image archive nests a handful of levels and holds some hundreds of
// values, keys of some tens of bytes and strings of a few hundred.
constexpr int kMaxJsonDepth = 256;
constexpr std::size_t kMaxJsonValues = std::size_t{1} << 20;
// A member's dotted key: its name after the names of the objects above it,
// joined by dots as the archive's keys are.
constexpr std::size_t kMaxJsonKeyBytes = 1024;
constexpr std::size_t kMaxJsonStringBytes = std::size_t{1} << 20;
// What the parsed form costs in memory, counted as the parser reads: each
// value kJsonValueCost bytes (its node and, for a container or a string,
// what it allocates), each object member kJsonMemberCost more, and the
// bytes of strings and keys. A text may cost kJsonCostFloor and
// kJsonCostPerTextByte for each of its bytes, so that no text costs more
// than a small multiple of itself however it is made (empty objects, empty
// strings, short keys); an archive's templates cost little more than their
// text.
constexpr std::size_t kJsonValueCost = 64;
constexpr std::size_t kJsonMemberCost = 96;
constexpr std::size_t kJsonCostFloor = 64 * 1024;
constexpr std::size_t kJsonCostPerTextByte = 8;

// The document of a JSON text; nothing, with the reason in `error` ("not
// JSON at line L, column C", or the limit passed), when the text is no
// JSON or passes a limit.
std::optional<nlohmann::json> parse_json(std::string_view text, std::string& error);

// The document of a regular file of at most `max_bytes`; nothing, with the
// reason, when it cannot be read or parse_json refuses it.
std::optional<nlohmann::json> read_json_file(const std::filesystem::path& path, std::size_t max_bytes,
                                             std::string& error);

} // namespace qn::opencv
