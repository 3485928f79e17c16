/*
 * Finds, for each rune a RuneAnalysis can name by colour, a byte colour that the analysis reads
 * back as that rune, and also hands out the TOS classifier's image templates. The search walks the
 * colour boxes of the analysis's rules from their centres out. It prefers a colour whose every
 * neighbour, one step away on each channel, reads the same. Results are cached per analysis and
 * per rune type and movability behind one mutex, and the templates are loaded once, on first use,
 * into a shared TemplateShelf.
 */
#include "emulator/render/rune-witness.h"

#include "tweak/model/block-trait.h"
#include "tweak/recognition/templates.h"
#include "tweak/recognition/tos-rune-analysis.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace qn::emulator {
namespace {

// A trait carrying only this colour is classified, so the answer depends on the colour alone.
bool reads_as(const RuneAnalysis& analysis, const ByteColor& color, const Rune& rune) {
    BlockTrait trait;
    trait.color() = RGB(color[0], color[1], color[2]);
    Rune read;
    analysis.analysis(trait, read);
    return read == rune;
}

// Checks all 27 colours within one step per channel, the colour itself among them. A colour with
// any channel at 0 or 255 has a neighbour off the byte range and is never robust.
bool robust(const RuneAnalysis& analysis, const ByteColor& color, const Rune& rune) {
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dg = -1; dg <= 1; ++dg) {
            for (int db = -1; db <= 1; ++db) {
                const int r = color[0] + dr, g = color[1] + dg, b = color[2] + db;
                if (r < 0 || g < 0 || b < 0 || r > 255 || g > 255 || b > 255) return false;
                const ByteColor near{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(b)};
                if (!reads_as(analysis, near, rune)) return false;
            }
        }
    }
    return true;
}

// Byte values inside [low, high] on the recognition scale, from the centre
// out, at most eight to each side: a wide box has room near its middle.
std::vector<int> channel_candidates(double low, double high) {
    constexpr int kMaxStep = 8;
    // Box values are scaled by 8 to bytes. A box from 10 to 12.5 gives bytes 80 to 100 and centre
    // 90, then 89, 91 and so on out to 82 and 98: 17 values.
    const int first = std::max(0, static_cast<int>(std::ceil(low * 8)));
    const int last = std::min(255, static_cast<int>(std::floor(high * 8)));
    std::vector<int> values;
    // A box that holds no whole byte gives no candidates.
    if (first > last) return values;
    const int centre = (first + last) / 2;
    values.push_back(centre);
    for (int step = 1; step <= kMaxStep && (centre - step >= first || centre + step <= last); ++step) {
        if (centre - step >= first) values.push_back(centre - step);
        if (centre + step <= last) values.push_back(centre + step);
    }
    return values;
}

std::optional<ByteColor> search_witness(const RuneAnalysis& analysis, const Rune& rune) {
    std::optional<ByteColor> fallback;
    // Only ColorCompare rules for this rune are searched, in rule order. Up to 17 values per
    // channel give at most 4913 colours a box. The first robust colour wins at once; otherwise the
    // first colour that merely reads right is kept as the fallback across all boxes.
    for (const RuneFilter& filter : analysis.rules()) {
        if (!(filter.rune == rune)) continue;
        const auto* box = dynamic_cast<const ColorCompare*>(filter.compare.get());
        if (!box) continue;
        // Every channel's values from the centre out: the first robust
        // colour is near the middle of the box.
        for (int r : channel_candidates(box->low.r, box->high.r)) {
            for (int g : channel_candidates(box->low.g, box->high.g)) {
                for (int b : channel_candidates(box->low.b, box->high.b)) {
                    const ByteColor color{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                          static_cast<std::uint8_t>(b)};
                    if (!reads_as(analysis, color, rune)) continue;
                    if (robust(analysis, color, rune)) return color;
                    if (!fallback) fallback = color;
                }
            }
        }
    }
    return fallback;
}

// The TOS classifier's template lists, opened up for reading.
class TemplateShelf : public TOSRuneAnalysis {
public:
    TemplateShelf() : TOSRuneAnalysis(GameType::TOS) {
        // Templates are loaded with "tos.json" and "tos.pf", and only the first loaded template's
        // image is kept as frame.
        opencv::ImageBinaryDeserializer frames;
        frames.set_json_file("tos.json");
        opencv::TemplateCount count;
        for (const auto& edge : load_templates(frames, "tos.pf", count)) {
            frame = edge->image;
            break;
        }
    }

    cv::Mat find(const Rune& rune) const {
        // The lists are searched in this order, and the first ImageCompare rule for the rune wins;
        // an empty Mat means no list has one.
        for (const auto* list : {&normal_runes, &sp_runes, &mono_runes, &freeze_runes, &burn_runes, &lightning_runes}) {
            for (const RuneFilter& filter : *list) {
                const auto* image = dynamic_cast<const ImageCompare*>(filter.compare.get());
                if (filter.rune == rune && image) return image->image;
            }
        }
        return {};
    }

    cv::Mat frame;
};

const TemplateShelf& shelf() {
    // Built once, on the first call, and shared by every caller after it.
    static const TemplateShelf templates;
    return templates;
}

} // namespace

std::optional<ByteColor> witness_color(const RuneAnalysis& analysis, const Rune& rune) {
    using Key = std::pair<const RuneAnalysis*, std::pair<RuneType, bool>>;
    // The mutex stays held through a search, so callers for other runes wait too. A rune with no
    // witness is cached as empty and not searched again. The key holds the analysis's address, so
    // a cached colour belongs to that object.
    static std::mutex mutex;
    static std::map<Key, std::optional<ByteColor>> found;
    std::lock_guard lock(mutex);
    const Key key{&analysis, {rune.type, rune.movable}};
    auto it = found.find(key);
    if (it == found.end()) it = found.emplace(key, search_witness(analysis, rune)).first;
    return it->second;
}

std::vector<Rune> colour_runes(const RuneAnalysis& analysis) {
    std::vector<Rune> runes;
    for (const RuneFilter& rule : analysis.rules()) {
        // Each rune is tried once, however many rules name it; only runes with a witness colour
        // are kept, in rule order.
        if (std::ranges::find(runes, rule.rune) != runes.end()) continue;
        if (witness_color(analysis, rule.rune)) runes.push_back(rule.rune);
    }
    return runes;
}

cv::Mat tos_rune_template(const Rune& rune) { return shelf().find(rune); }

cv::Mat tos_frame_template() { return shelf().frame; }

} // namespace qn::emulator
