#pragma once

#include "qn/platform/ui/segmented_control.h"
#include "tweak/interface/setting-view.h"

#include <memory>

// The Babylon colour: none, or one of heart to dark.
class BabylonSettingView : public SettingView {
public:
    BabylonSettingView();

    void layout() override;
    void onSetScreenSetting() override;
    void onGetScreenSetting() override;

private:
    std::shared_ptr<qn::platform::ui::SegmentedControl> babylonColor;
};
