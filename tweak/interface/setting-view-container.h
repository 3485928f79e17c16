#pragma once

#include "qn/platform/ui/page_control.h"
#include "qn/platform/ui/scroll_view.h"
#include "qn/platform/ui/view.h"
#include "tweak/interface/ad-banner-view-controller.h"
#include "tweak/interface/button.h"
#include "tweak/interface/setting-view.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The title with the version, as the setting screen shows it.
extern const std::string AppTitle;

// The setting screen: a 260 x 440 panel with the title and build date, one
// setting page at a time in a paged scroll view, the page indicator, the
// banner slot and the Cancel, Once and Auto buttons. Pages are made from
// their class names; only the page on view exists. Main thread only.
class SettingViewContainer : public qn::platform::ui::View, public qn::platform::ui::ScrollViewDelegate {
public:
    static constexpr qn::platform::ui::Rect kFrame{0, 0, 260, 440};
    static constexpr double kTitleHeight = 30;
    static constexpr double kBannerHeight = 40;
    static constexpr double kPageControlHeight = 20;

    // Builds every fixed part; call initialize() once made. The banner
    // reports to `report`.
    SettingViewContainer();
    void initialize(ADBannerViewController::Reporter report = {});

    ADBannerViewController& banner() const { return *banner_; }
    const std::shared_ptr<QNButton>& btnCancel() const { return btnCancel_; }
    const std::shared_ptr<QNButton>& btnStart() const { return btnStart_; }
    const std::shared_ptr<QNButton>& btnStartContinue() const { return btnStartContinue_; }
    const std::vector<std::string>& keys() const { return keys_; }
    const std::shared_ptr<qn::platform::ui::ScrollView>& scroll() const { return scroll_; }
    const std::shared_ptr<qn::platform::ui::PageControl>& control() const { return control_; }
    std::int64_t index() const { return index_; }
    // The page on view; null when its name names no page class.
    const std::shared_ptr<SettingView>& setting() const { return setting_; }

    // Each name once, in display order.
    void addSettingKey(const std::string& name);
    // Sizes the pages and builds the first; once all keys are added.
    void layout();
    void initSettingViewForKey(std::int64_t index);
    void setIndex(std::int64_t index);
    // The page on view writes its controls into the settings.
    void save();
    // The page under a content offset: changes once half the next page shows.
    static std::int64_t pageIndex(double offset_x, double page_width);

    void did_scroll(qn::platform::ui::ScrollView& scroll) override;
    void draw(qn::platform::ui::GraphicsContext& context, const qn::platform::ui::Rect& dirty) override;

private:
    void setContainer();
    void setTitle();
    void setADBanner(ADBannerViewController::Reporter report);
    void setMainFunction();
    void onControlChanged();

    std::unique_ptr<ADBannerViewController> banner_;
    std::shared_ptr<QNButton> btnCancel_;
    std::shared_ptr<QNButton> btnStart_;
    std::shared_ptr<QNButton> btnStartContinue_;
    std::vector<std::string> keys_;
    std::shared_ptr<qn::platform::ui::ScrollView> scroll_;
    std::shared_ptr<qn::platform::ui::PageControl> control_;
    std::int64_t index_ = 0;
    std::shared_ptr<SettingView> setting_;
};
