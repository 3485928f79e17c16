#pragma once

#include "tweak/interface/button.h"
#include "tweak/interface/composite.h"
#include "tweak/interface/setting-view.h"

#include <memory>

// Each colour's attack pattern and priority, with quick buttons that set
// every colour at once.
class WeightSettingView : public SettingView, public std::enable_shared_from_this<WeightSettingView> {
public:
    WeightSettingView();

    void layout() override;
    void onSetScreenSetting() override;
    void onGetScreenSetting() override;
    // The quick buttons change the settings at once, then show them.
    void onPressQuickDefault(QNButton& sender);
    void onPressQuickSingle(QNButton& sender);
    void onPressQuickAll(QNButton& sender);

private:
    std::shared_ptr<QNComposite> composite;
    std::shared_ptr<QNButton> quickDefault;
    std::shared_ptr<QNButton> quickSingle;
    std::shared_ptr<QNButton> quickAll;
};
