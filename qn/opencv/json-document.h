#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qn::opencv {

// Deeper nesting is refused while parsing: walking such a tree recursively
// would overflow the stack. Image archives nest a handful of levels.
constexpr int kMaxJsonDepth = 256;

// The document of a JSON text; nothing, with the parser's description or
// the nesting limit in `error`, when the text is no JSON or nests deeper.
std::optional<nlohmann::json> parse_json(std::string_view text, std::string& error);

} // namespace qn::opencv
