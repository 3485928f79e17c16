/*
 * Maps the Babylon colour setting to a segmented control whose segment 0 is "No" and whose
 * segments 1 to 6 are heart to dark. layout builds the controls, onSetScreenSetting copies the
 * setting into the selection, and onGetScreenSetting copies the selection back.
 */
#include "tweak/interface/pages/babylon-setting-view.h"

#include "tweak/interface/pages/page-controls.h"
#include "tweak/interface/text-keys.h"
#include "tweak/model/settings.h"

using namespace setting_pages;

namespace {

// Segment i (from 1) is rune type i + 3: heart (4) to dark (9).
constexpr int kOffset = 3;

} // namespace

BabylonSettingView::BabylonSettingView() {
    setName("BabylonSettingView");
}

void BabylonSettingView::layout() {
    ui::View& page = *view();
    const double w = page.bounds().width;
    QuickAddText(page, text(KeyBabylon), {0, 0, w, SettingTextHeight});
    std::vector<std::string> titles{"No"};
    for (std::string& name : runeNames(static_cast<std::uint8_t>(qn::RuneType::Heart))) titles.push_back(std::move(name));
    babylonColor = addSegments(page, std::move(titles), {0, 27.5, w, SettingSelectHeight}, true);
}

void BabylonSettingView::onSetScreenSetting() {
    const int colour = static_cast<int>(qn::g_game_settings.tos.babylon_color);
    // Colours of 3 or below show as "No"; heart (4) selects segment 1 and dark (9) selects segment
    // 6.
    babylonColor->set_selected_index(colour > kOffset ? colour - kOffset : 0);
}

void BabylonSettingView::onGetScreenSetting() {
    const int index = babylonColor->selected_index();
    // With nothing selected, the setting is left as it was.
    if (index == ui::SegmentedControl::kNoSegment) return;
    // Segment 2 stores type 5, water, and segment 0 stores type 0.
    qn::g_game_settings.tos.babylon_color = static_cast<qn::RuneType>(index != 0 ? index + kOffset : 0);
}
