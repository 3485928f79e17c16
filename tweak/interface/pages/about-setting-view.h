#pragma once

#include "tweak/interface/setting-view.h"

// The product's statement of rights, in Traditional Chinese.
class AboutSettingView : public SettingView {
public:
    AboutSettingView();

    // The notice as the page shows it.
    static const char* const kNotice;

    void layout() override;
};
