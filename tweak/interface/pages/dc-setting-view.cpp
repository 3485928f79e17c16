/*
 * Lays out the Dragonary Craft page: a mode choice of "No" and four modes, then a titled group of
 * five switches for water to dark. The set and get hooks copy between these controls and the game
 * settings through the shared page helpers. The switches map to five consecutive entries of
 * dragonary_color.
 */
#include "tweak/interface/pages/dc-setting-view.h"

#include "tweak/interface/pages/page-controls.h"
#include "tweak/interface/text-keys.h"
#include "tweak/model/settings.h"

#include <span>

using namespace setting_pages;

namespace {

// Water to dark: hearts never count for these solvers.
constexpr std::size_t kWater = static_cast<std::size_t>(qn::RuneType::Water);
// Five colours from water cover rune types 5 to 9.
constexpr std::size_t kColours = 5;

} // namespace

DCSettingView::DCSettingView() {
    setName("DCSettingView");
}

void DCSettingView::layout() {
    ui::View& page = *view();
    const double w = page.bounds().width;
    QuickAddText(page, text(KeyDragonaryCraft), {0, 0, w, SettingTextHeight});
    extendMode = addSegments(page, {"No", text(KeyDCBB), text(KeyDCPC), text(KeyDCSD), text(KeyDCST)},
                             {0, 27.5, w, SettingSelectHeight}, true);
    avoidColorObjs = addSwitchGroup(page, {0, 57.5, w, 60}, text(KeyDCDissolvedRunes), kColours, SettingSelectHeight,
                                    runeNames(kWater), false);
}

void DCSettingView::onSetScreenSetting() {
    const auto& settings = qn::g_game_settings;
    showIndex(*extendMode, settings.tos.special_board_mode);
    // The span covers entries kWater to kWater + 4, so switch 0 is water and switch 4 is dark;
    // onGetScreenSetting writes back the same range.
    showSwitches(*avoidColorObjs, std::span(settings.dragonary_color).subspan(kWater, kColours));
}

void DCSettingView::onGetScreenSetting() {
    auto& settings = qn::g_game_settings;
    storeIndex(*extendMode, settings.tos.special_board_mode);
    storeSwitches(*avoidColorObjs, std::span(settings.dragonary_color).subspan(kWater, kColours));
}
