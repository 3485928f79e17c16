#pragma once

#include "tweak/model/rune.h"
#include "tweak/recognition/rune-analysis.h"

#include <opencv2/core/mat.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qn::emulator {

using ByteColor = std::array<std::uint8_t, 3>; // R, G, B

// A colour that `analysis` reads as `rune` (kind and movable flag), taken
// from the rule that decides it. Preferred: one whose neighbours within
// one byte on every channel read the same, so slight noise cannot tip it.
// Nothing when no colour rule gives the rune.
std::optional<ByteColor> witness_color(const RuneAnalysis& analysis, const Rune& rune);

// Every rune (kind and movable flag) that one of the classifier's colour
// rules gives and that witness_color finds a colour for, in rule order.
std::vector<Rune> colour_runes(const RuneAnalysis& analysis);

// The TOS archive's first template (8 by 8, R G B X) that gives `rune`,
// in the order the TOS classifier consults its lists; and the first
// puzzle-frame edge template. Read from the resource bundle's "tos.json"
// on first use; empty when there is none.
cv::Mat tos_rune_template(const Rune& rune);
cv::Mat tos_frame_template();

} // namespace qn::emulator
