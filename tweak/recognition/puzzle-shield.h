#pragma once

namespace qn {

class BlockTrait;

// Whether the trait's pixels show a puzzle-frame edge: a score above 0.98
// against one of the "tos.pf" templates of the resource bundle's
// "tos.json", read on the first call. Without them, always false.
bool ValidPuzzleShield(const BlockTrait& trait);

} // namespace qn
