#pragma once

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qn::opencv {

// Recognition compares each cell that no colour tells with every template
// of the keys it consults, the cell resized to the template's size first,
// so the templates an archive gives are counted as they are taken: at most
// kMaxTemplatesPerKey under one key and kMaxTemplates in all, none wider or
// higher than kMaxTemplateSide, and kMaxTemplatePixels in all. Every cell
// is matched at 8 by 8, whatever the screen class; the system's archive
// holds one 8 by 8 template a key, 170 in all.
constexpr std::size_t kMaxTemplatesPerKey = 64;
constexpr std::size_t kMaxTemplates = 2048;
constexpr int kMaxTemplateSide = 32;
// As many pixels as kMaxTemplates templates of 8 by 8.
constexpr std::size_t kMaxTemplatePixels = kMaxTemplates * 8 * 8;

class TemplateCount {
public:
    // Decodes the template strings of `key` (blob.h) and takes them into
    // the count. When they fit: a matrix for each string, in order, empty
    // for one that does not decode. Otherwise none, and `refusal` is the
    // one-line reason, naming the key (also kept among the refusals); past
    // a count cap nothing is decoded.
    std::vector<cv::Mat> take(std::string_view key, const std::vector<std::string>& strings, std::string& refusal);

    std::size_t total() const { return total_; }
    std::size_t pixels() const { return pixels_; }
    const std::vector<std::string>& refusals() const { return refusals_; }

private:
    std::string count_refusal(const std::string& named, std::size_t count) const;

    std::size_t total_ = 0;
    std::size_t pixels_ = 0;
    std::vector<std::string> refusals_;
};

} // namespace qn::opencv
