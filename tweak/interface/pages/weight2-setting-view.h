#pragma once

#include "qn/platform/ui/segmented_control.h"
#include "tweak/interface/layout-group.h"
#include "tweak/interface/setting-view.h"

#include <memory>

// The target combo, the colours that match two aligned, the amelioration
// columns of the board and the colours allowed in the first layer.
class Weight2SettingView : public SettingView, public std::enable_shared_from_this<Weight2SettingView> {
public:
    Weight2SettingView();

    void layout() override;
    void onSetScreenSetting() override;
    void onGetScreenSetting() override;
    // Choosing a target clears every colour's pattern and priority at once.
    void onTargetComboChanged(const qn::platform::ui::SegmentedControl& control);

private:
    std::shared_ptr<qn::platform::ui::SegmentedControl> targetCombo;
    std::shared_ptr<QNLayoutGroup> shortComboObjs;
    std::shared_ptr<QNLayoutGroup> ameliorationObjs;
    std::shared_ptr<QNLayoutGroup> firstColorObjs;
};
