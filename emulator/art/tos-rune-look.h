#pragma once

#include "tweak/model/types.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace qn::emulator {

// How the TOS game shows a rune's state; each family is one family of the
// image archive's keys.
enum class LookFamily : std::uint8_t {
    normal,
    forbid,
    mono,
    freeze0,
    freeze1,
    freeze2,
    freeze3,
    laser_h,
    laser_v,
    lock,
    rust,
    burn,
    lightning_main,
    lightning_side,
};

// The element a rune shows, in the archive's state-word order.
enum class LookWord : std::uint8_t {
    water,
    fire,
    forest,
    light,
    dark,
    heart,
    water_ex,
    fire_ex,
    forest_ex,
    light_ex,
    dark_ex,
    heart_ex,
    question,
};

struct RuneLook {
    LookFamily family = LookFamily::normal;
    LookWord word = LookWord::water;

    bool operator==(const RuneLook&) const = default;
};

// The word of a rune kind (heart to dark, or question), enchanted or not.
LookWord look_word(RuneType kind, bool enchanted);

// "tos.runes.<family>.<word>", the archive key of the look.
std::string archive_key(const RuneLook& look);

// Every look the archive holds a template for, in the order the TOS
// classifier adds their keys: 169 of them.
const std::vector<RuneLook>& archive_looks();

// The look as the game paints it, 8 by 8 pixels of R, G, B and a zero
// byte; the screen shows each pixel as a square block of the cell.
cv::Mat draw_rune_look(const RuneLook& look);

// The edge of the puzzle frame, 8 by 8 and the same in every row, as the
// game paints it along the top edge of a framed cell.
cv::Mat draw_frame_edge();

} // namespace qn::emulator
