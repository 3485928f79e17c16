#pragma once

#include "qn/platform/ui/segmented_control.h"
#include "tweak/interface/setting-view.h"

#include <memory>

// The scoring strategy, chosen on one of two rows, and the PAD board type.
class GameSettingView : public SettingView, public std::enable_shared_from_this<GameSettingView> {
public:
    GameSettingView();

    void layout() override;
    void onSetScreenSetting() override;
    void onGetScreenSetting() override;
    // A choice on one strategy row clears the other's.
    void disableOtherSegmentedControl(const qn::platform::ui::Control& sender);

private:
    std::shared_ptr<qn::platform::ui::SegmentedControl> algorithmStrategyType1;
    std::shared_ptr<qn::platform::ui::SegmentedControl> algorithmStrategyType2;
    std::shared_ptr<qn::platform::ui::SegmentedControl> padType;
};
