#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qn::opencv {

// Recognition compares each cell that no colour tells with every template
// of the keys it consults, so the templates an archive gives are counted
// as they are taken: at most kMaxTemplatesPerKey under one key and
// kMaxTemplates in all, far above what the system's archive holds (one a
// key, 170 in all).
constexpr std::size_t kMaxTemplatesPerKey = 64;
constexpr std::size_t kMaxTemplates = 2048;

class TemplateCount {
public:
    // Takes the `count` templates of `key` into the count. Empty when they
    // fit; otherwise they are not taken and the one-line reason names the
    // key (and is kept among the refusals).
    std::string take(std::string_view key, std::size_t count);

    std::size_t total() const { return total_; }
    const std::vector<std::string>& refusals() const { return refusals_; }

private:
    std::size_t total_ = 0;
    std::vector<std::string> refusals_;
};

} // namespace qn::opencv
