/*
 * Declares the page of search and recognition switches, each held in its own field. This lets the
 * row table in the source file reach every switch through a member pointer. Row is only declared
 * here and is completed there, and rows() returns its static table. The page's order comes from
 * that table, not from the field order here.
 */
#pragma once

#include "tweak/interface/setting-view.h"
#include "tweak/interface/switch.h"

#include <memory>
#include <span>

// The search and recognition switches, two to a row.
class NormalSettingView : public SettingView {
public:
    NormalSettingView();

    void layout() override;
    void onSetScreenSetting() override;
    void onGetScreenSetting() override;

private:
    // A switch, its title and what it shows.
    struct Row;
    static std::span<const Row> rows();

    std::shared_ptr<QNSwitch> swtPowerful;
    std::shared_ptr<QNSwitch> swtStableCombo;
    std::shared_ptr<QNSwitch> swtDynamicAnalysis;
    std::shared_ptr<QNSwitch> swtMonochrome;
    std::shared_ptr<QNSwitch> swtAllowExtendDir;
    std::shared_ptr<QNSwitch> swtPersonate;
    std::shared_ptr<QNSwitch> swtAutoSkipDialog;
    std::shared_ptr<QNSwitch> swtAutoSkipObstacle;
    std::shared_ptr<QNSwitch> swtKeepEnchantedRune;
    std::shared_ptr<QNSwitch> swtWeatheredRunes;
    std::shared_ptr<QNSwitch> swtAvoidTrail;
    std::shared_ptr<QNSwitch> swtFrozenRunes;
    std::shared_ptr<QNSwitch> swtBoundaryRevolution;
    std::shared_ptr<QNSwitch> swtPlanningMode;
};
