/*
 * Stacks four controls down the page: a target-combo selector (automatic or 1 to 6), and switch
 * groups for the colours' short combo, the board's amelioration columns and the colours dissolved
 * first. onSetScreenSetting() shows the global game settings in them, and onGetScreenSetting()
 * stores them back. Each colour group covers six entries, starting at the Heart rune type.
 * layout() must run first, because both methods dereference the controls it creates.
 */
#include "tweak/interface/pages/weight2-setting-view.h"

#include "tweak/interface/pages/page-controls.h"
#include "tweak/interface/text-keys.h"
#include "tweak/model/settings.h"

#include <algorithm>
#include <span>
#include <string>

namespace ui = qn::platform::ui;
using namespace setting_pages;

namespace {

constexpr std::size_t kHeart = static_cast<std::size_t>(qn::RuneType::Heart);
constexpr std::size_t kColours = 6;
constexpr double kGroupHeight = 60;

// The board's columns, as many as the settings can hold.
std::size_t boardColumns() {
    const auto& settings = qn::g_game_settings;
    // For example, with layout.cols 7 and an amelioration array of 6 entries this gives 6. The min
    // keeps the spans taken below inside the array.
    return std::min<std::size_t>(settings.layout.cols, std::size(settings.amelioration));
}

} // namespace

Weight2SettingView::Weight2SettingView() {
    setName("Weight2SettingView");
}

void Weight2SettingView::layout() {
    ui::View& page = *view();
    const double w = page.bounds().width;
    QuickAddText(page, "Combo", {0, 0, w, SettingTextHeight});
    targetCombo = addSegments(page, {text(KeyAuto), "1", "2", "3", "4", "5", "6"}, {0, 27.5, w, SettingSelectHeight},
                              false);
    const std::weak_ptr<Weight2SettingView> self = weak_from_this();
    // Held weakly so that the control, which the page keeps, does not keep the page alive. A
    // change that arrives after the page is gone does nothing.
    targetCombo->add_target(ui::ControlEvent::value_changed, [self](ui::Control& sender, const ui::Event*) {
        if (const auto page_on_view = self.lock())
            page_on_view->onTargetComboChanged(static_cast<const ui::SegmentedControl&>(sender));
    });

    shortComboObjs = addSwitchGroup(page, {0, 57.5, w, kGroupHeight}, text(KeyShortCombo), kColours,
                                    SettingSelectHeight, runeNames(kHeart), false);
    std::vector<std::string> columns;
    for (std::size_t c = 1; c <= boardColumns(); ++c) columns.push_back(std::to_string(c));
    ameliorationObjs = addSwitchGroup(page, {0, 117.5, w, kGroupHeight}, text(KeyAmelioration), columns.size(),
                                      SettingSelectHeight, columns, false);
    firstColorObjs = addSwitchGroup(page, {0, 177.5, w, kGroupHeight}, text(KeyFirstDissolvedRunes), kColours,
                                    SettingSelectHeight, runeNames(kHeart), false);
}

void Weight2SettingView::onSetScreenSetting() {
    const auto& settings = qn::g_game_settings;
    showIndex(*targetCombo, settings.target_combo);
    showSwitches(*shortComboObjs, std::span(settings.tos.short_combo).subspan(kHeart, kColours));
    // The column count is read afresh here, so it matches the switches built in layout() only
    // while layout.cols is unchanged since then.
    showSwitches(*ameliorationObjs, std::span(settings.amelioration).first(boardColumns()));
    showSwitches(*firstColorObjs, std::span(settings.first_color).subspan(kHeart, kColours));
}

void Weight2SettingView::onGetScreenSetting() {
    auto& settings = qn::g_game_settings;
    storeIndex(*targetCombo, settings.target_combo);
    storeSwitches(*shortComboObjs, std::span(settings.tos.short_combo).subspan(kHeart, kColours));
    storeSwitches(*ameliorationObjs, std::span(settings.amelioration).first(boardColumns()));
    storeSwitches(*firstColorObjs, std::span(settings.first_color).subspan(kHeart, kColours));
}

void Weight2SettingView::onTargetComboChanged(const ui::SegmentedControl& control) {
    // Index 0 is the automatic choice. Any fixed target clears all patterns and priorities in the
    // global settings at once, not through onGetScreenSetting().
    if (control.selected_index() != 0) qn::g_game_settings.reset_attack_pattern_and_rune_priority();
}
