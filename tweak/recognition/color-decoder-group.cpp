/*
 * Keeps one process-wide set of per-game classifiers, built lazily under a mutex on the first
 * lookup and indexed by the game type's byte value. reset() stores nine games' classifiers through
 * their factories.
 */
#include "tweak/recognition/color-decoder-group.h"

#include "tweak/model/settings.h"
#include "tweak/recognition/color-rune-analyses.h"
#include "tweak/recognition/tos-rune-analysis.h"

#include <mutex>

namespace qn {

namespace {

std::mutex g_registry_mutex;
std::unique_ptr<ColorDecoderGroup> g_registry;

// There is no bounds check here, so every GameType passed in must have a byte value below 10.
void store(std::array<std::shared_ptr<RuneAnalysis>, 10>& slots, GameType game, std::shared_ptr<RuneAnalysis> analysis) {
    slots[static_cast<std::size_t>(game)] = std::move(analysis);
}

} // namespace

ColorDecoderGroup::ColorDecoderGroup() { reset(); }

void ColorDecoderGroup::reset() {
    store(analyses, GameType::MASM, factory_masm_rune_analysis());
    store(analyses, GameType::PAD, factory_pad_rune_analysis());
    store(analyses, GameType::PADW, factory_padw_rune_analysis());
    store(analyses, GameType::PAD7x6, factory_pad7x6_rune_analysis());
    store(analyses, GameType::PAD5x4, factory_pad5x4_rune_analysis());
    store(analyses, GameType::SANGO, factory_sango_rune_analysis());
    store(analyses, GameType::SANGOPUZZLE, factory_sangopuzzle_rune_analysis());
    store(analyses, GameType::TOS, factory_tos_rune_analysis());
    store(analyses, GameType::KMA, factory_kma_rune_analysis());
}

RuneAnalysis* RuneAnalysis::instance() {
    // Reads the game type on each call, so switching games changes the result without rebuilding
    // anything.
    return of(g_game_settings.game_type);
}

RuneAnalysis* RuneAnalysis::of(GameType game) {
    std::lock_guard lock(g_registry_mutex);
    // A group whose construction throws stays unbuilt; the next call tries again.
    if (!g_registry) g_registry = std::make_unique<ColorDecoderGroup>();
    const auto slot = static_cast<std::size_t>(game);
    // Returns a raw pointer owned by the slot's shared_ptr. A byte of 0, or of 10 and above,
    // yields null; for example, byte 10 fails slot < 10.
    return slot >= 1 && slot < g_registry->analyses.size() ? g_registry->analyses[slot].get() : nullptr;
}

} // namespace qn
