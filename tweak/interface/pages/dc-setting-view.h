#pragma once

#include "qn/platform/ui/segmented_control.h"
#include "tweak/interface/layout-group.h"
#include "tweak/interface/setting-view.h"

#include <memory>

// The Dragonary Craft mode and the colours its solvers may dissolve.
class DCSettingView : public SettingView {
public:
    DCSettingView();

    void layout() override;
    void onSetScreenSetting() override;
    void onGetScreenSetting() override;

private:
    std::shared_ptr<qn::platform::ui::SegmentedControl> extendMode;
    std::shared_ptr<QNLayoutGroup> avoidColorObjs;
};
