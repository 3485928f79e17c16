#pragma once

#include "qn/platform/ui/segmented_control.h"
#include "tweak/interface/setting-view.h"

#include <memory>

// How many rounds "Auto" plays and the cell every route starts from.
class RunningSettingView : public SettingView {
public:
    RunningSettingView();

    void layout() override;
    void onSetScreenSetting() override;
    void onGetScreenSetting() override;

private:
    std::shared_ptr<qn::platform::ui::SegmentedControl> executionTimes;
    std::shared_ptr<qn::platform::ui::SegmentedControl> startCoordinate;
};
