#include "qn/opencv/json-document.h"

namespace qn::opencv {

std::optional<nlohmann::json> parse_json(std::string_view text, std::string& error) {
    bool too_deep = false;
    // Values below the limit are dropped as they are read, so the tree built
    // never grows deeper than the limit.
    const auto within_limit = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxJsonDepth) too_deep = true;
        return !too_deep;
    };
    try {
        nlohmann::json document = nlohmann::json::parse(text, within_limit);
        if (!too_deep) return document;
        error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } catch (const nlohmann::json::exception& problem) {
        error = problem.what();
    }
    return std::nullopt;
}

} // namespace qn::opencv
