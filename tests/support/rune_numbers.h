#pragma once

#include "tweak/model/types.h"

namespace qn::test {

// Rune kinds as the numbers that boards, masks and settings tables hold.
inline constexpr int kHeart = static_cast<int>(RuneType::Heart);
inline constexpr int kWater = static_cast<int>(RuneType::Water);
inline constexpr int kFire = static_cast<int>(RuneType::Fire);
inline constexpr int kJammer = static_cast<int>(RuneType::Jammer);
inline constexpr int kPoison = static_cast<int>(RuneType::Poison);

} // namespace qn::test
