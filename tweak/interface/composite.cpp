/*
 * Builds one QNCompositeRow for each of the six rune types from heart on, stacks them minHeight_
 * points apart at the view's full width, and seeds each row's pattern and priority from the global
 * game settings once, at construction.
 */
#include "tweak/interface/composite.h"

#include "tweak/interface/language-manager.h"
#include "tweak/interface/text-keys.h"
#include "tweak/model/settings.h"

#include <array>

namespace {

// Rune types 4 (heart) to 9 (dark).
constexpr int kFirstRuneType = static_cast<int>(qn::RuneType::Heart);
constexpr std::array kRuneNameKeys{KeyTypeHeart, KeyTypeWater, KeyTypeFire, KeyTypeForest, KeyTypeLight, KeyTypeDark};

} // namespace

QNComposite::QNComposite(const Rect& frame) : View(frame) {
    initialize();
}

void QNComposite::initialize() {
    const auto& settings = qn::g_game_settings;
    for (std::size_t i = 0; i < kRuneNameKeys.size(); ++i) {
        auto row = std::make_shared<QNCompositeRow>(
            Rect{0, static_cast<double>(i) * minHeight_, bounds().width, minHeight_});
        row->setName(LanguageManager::instance().getLocalString(kRuneNameKeys[i]));
        // Row i reads settings entry 4 + i, so row 0 is heart (type 4) and row 5 is dark (type 9).
        const std::size_t type = kFirstRuneType + i;
        row->setPatternIndex(static_cast<std::uint8_t>(settings.attack_pattern[type]));
        row->setPriorityIndex(static_cast<std::uint8_t>(settings.rune_priority[type]));
        add_subview(row);
        rows_.push_back(std::move(row));
    }
}
