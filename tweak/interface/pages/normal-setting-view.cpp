/*
 * Lays out one switch for each entry of a static row table and moves values between those switches
 * and qn::g_game_settings. A row pairs a member pointer to the switch field, a language key for
 * its title, and a function returning a reference to the setting it mirrors. That one table
 * therefore drives layout, showing and storing. layout must run first, since the other two methods
 * dereference the switches it assigns.
 */
#include "tweak/interface/pages/normal-setting-view.h"

#include "tweak/interface/layout-group.h"
#include "tweak/interface/pages/page-controls.h"
#include "tweak/interface/preferences.h"
#include "tweak/interface/text-keys.h"
#include "tweak/model/settings.h"

#include <cstdint>
#include <string_view>

using qn::GameSettings;

struct NormalSettingView::Row {
    // this->*property names the page's own field for the row, so layout can assign it and the
    // setting methods can read it.
    std::shared_ptr<QNSwitch> NormalSettingView::*property;
    std::string_view key;
    // The flag the switch shows; none for the avoid-trail switch, whose field is a length.
    bool& (*flag)(GameSettings&);
};

std::span<const NormalSettingView::Row> NormalSettingView::rows() {
// In the order the switches fill the page, left then right.
#define QN_FLAG(expression) [](GameSettings& s) -> bool& { return s.expression; }
    static const Row kRows[] = {
        {&NormalSettingView::swtPowerful, KeyPowerful, QN_FLAG(powerful)},
        {&NormalSettingView::swtStableCombo, KeyStableCombo, QN_FLAG(stable_combo)},
        {&NormalSettingView::swtDynamicAnalysis, KeyDynamicAnalysis, QN_FLAG(dynamic_analysis)},
        {&NormalSettingView::swtAllowExtendDir, KeyAllowExtendDir, QN_FLAG(allow_extend_dir)},
        {&NormalSettingView::swtPersonate, KeyPersonate, QN_FLAG(personate)},
        {&NormalSettingView::swtAutoSkipDialog, KeyAutoSkipDialog, QN_FLAG(auto_skip_dialog)},
        {&NormalSettingView::swtAutoSkipObstacle, KeyAutoSkipObstacle, QN_FLAG(auto_skip_obstacle)},
        {&NormalSettingView::swtKeepEnchantedRune, KeyKeepEnchantedRunes, QN_FLAG(keep_enchanted_rune)},
        {&NormalSettingView::swtWeatheredRunes, KeyWeatheredRunes, QN_FLAG(tos.weathered_runes)},
        {&NormalSettingView::swtMonochrome, KeyMonochromeRunes, QN_FLAG(tos.monochrome)},
        {&NormalSettingView::swtAvoidTrail, KeyAvoidTrail, nullptr},
        {&NormalSettingView::swtFrozenRunes, KeyFrozenRunes, QN_FLAG(tos.frozen_runes)},
        {&NormalSettingView::swtBoundaryRevolution, KeyBoundaryRevolution, QN_FLAG(tos.boundary_revolution)},
        {&NormalSettingView::swtPlanningMode, KeyPlanningMode, QN_FLAG(planning_mode)},
    };
#undef QN_FLAG
    // The array is built on the first call and lives for the rest of the program, so the returned
    // span never dangles.
    return kRows;
}

NormalSettingView::NormalSettingView() {
    setName("NormalSettingView");
}

void NormalSettingView::layout() {
    auto group = std::make_shared<QNLayoutGroup>(view()->bounds());
    group->setCols(2);
    group->setMaxHeight(SettingButtonHeight);
    for (const Row& row : rows()) {
        auto toggle = std::make_shared<QNSwitch>();
        toggle->setTitle(setting_pages::text(row.key));
        toggle->setLight(true);
        group->addObject(toggle);
        // The group already holds its own reference from addObject, so the switch can be moved
        // into the page's field.
        this->*row.property = std::move(toggle);
    }
    group->layout();
    view()->add_subview(group);
}

void NormalSettingView::onSetScreenSetting() {
    GameSettings& settings = qn::g_game_settings;
    for (const Row& row : rows()) {
        // Rows without a flag are skipped here; the avoid-trail switch is set on the next line
        // from its length.
        if (row.flag) (this->*row.property)->setEnable(row.flag(settings));
    }
    // Any nonzero length shows as on.
    swtAvoidTrail->setEnable(settings.tos.avoid_trail != 0);
}

void NormalSettingView::onGetScreenSetting() {
    GameSettings& settings = qn::g_game_settings;
    for (const Row& row : rows()) {
        if (row.flag) row.flag(settings) = (this->*row.property)->enable();
    }
    // On: the length the preferences allow, whatever was stored before.
    settings.tos.avoid_trail =
        swtAvoidTrail->enable() ? static_cast<std::uint8_t>(app_preference().maxAvoidTrail()) : std::uint8_t{0};
}
