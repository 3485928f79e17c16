/*
 * Keeps running totals of the templates taken from an archive and refuses any key whose templates
 * would pass the per-key count, total count, side or pixel limits. take first checks the counts
 * with count_refusal, then decodes with str2cv while summing pixels. Only a key accepted whole
 * adds to total_ and pixels_, and every refusal line is also appended to refusals_.
 */
#include "qn/opencv/template-count.h"

#include "qn/fundamental/utility.h"
#include "qn/opencv/blob.h"

namespace qn::opencv {

std::string TemplateCount::count_refusal(const std::string& named, std::size_t count) const {
    if (count > kMaxTemplatesPerKey)
        return named + ", more than the " + std::to_string(kMaxTemplatesPerKey) + " a key may hold: refused";
    // Subtracting from the cap keeps total_ + count from overflowing. total_ stays within
    // kMaxTemplates because only accepted counts are added.
    if (count > kMaxTemplates - total_)
        return named + ", past the " + std::to_string(kMaxTemplates) + " an archive may hold in all after the " +
               std::to_string(total_) + " before it: refused";
    return {};
}

std::vector<cv::Mat> TemplateCount::take(std::string_view key, const std::vector<std::string>& strings,
                                         std::string& refusal) {
    const std::size_t count = strings.size();
    const std::string key_shown = "image archive key " + fundamental::string::control_bytes_escaped(key);
    const std::string named = key_shown + " holds " + std::to_string(count) + (count == 1 ? " template" : " templates");
    refusal = count_refusal(named, count);

    std::vector<cv::Mat> templates;
    std::size_t pixels = 0;
    // pixels_ stays within kMaxTemplatePixels by the same rule, so this cannot wrap.
    const std::size_t pixels_left = kMaxTemplatePixels - pixels_;
    // Decoding stops at the first refusal, including one from count_refusal, so a key past a count
    // cap decodes nothing.
    for (std::size_t i = 0; i < count && refusal.empty(); ++i) {
        cv::Mat image = str2cv(strings[i]);
        // A string that does not decode gives an empty 0 x 0 matrix, which passes this check and
        // adds no pixels.
        if (image.cols > kMaxTemplateSide || image.rows > kMaxTemplateSide) {
            refusal = key_shown + " holds a template of " + std::to_string(image.cols) + "x" +
                      std::to_string(image.rows) + " pixels, more than the " + std::to_string(kMaxTemplateSide) +
                      " a side a template may have: refused";
        }
        pixels += image.total();
        // Past the budget the key is refused: its pixels are only summed for the line.
        if (pixels <= pixels_left) templates.push_back(std::move(image));
    }
    // For example, with 131000 pixels taken before and 131072 allowed, a key of two 8 x 8
    // templates needs 128 pixels with only 72 left, and is refused.
    if (refusal.empty() && pixels > pixels_left) {
        refusal = named + " of " + std::to_string(pixels) + " pixels, past the " + std::to_string(kMaxTemplatePixels) +
                  " pixels an archive may hold in all after the " + std::to_string(pixels_) + " before it: refused";
    }
    if (!refusal.empty()) {
        refusals_.push_back(refusal);
        return {};
    }
    // Totals change only here, after the whole key fits.
    total_ += count;
    pixels_ += pixels;
    return templates;
}

} // namespace qn::opencv
