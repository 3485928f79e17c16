#pragma once

#include "qn/platform/ui/button.h"
#include "qn/platform/ui/view.h"
#include "tweak/interface/ad-banner-view-controller.h"

#include <memory>
#include <string>
#include <vector>

// Told of every press on the quick bar.
class QNQuickBarDelegate {
public:
    using Button = qn::platform::ui::Button;

    virtual ~QNQuickBarDelegate() = default;
    virtual void onQuickBarPressEmpty() = 0;
    virtual void onQuickBarPressStopButton(Button& sender) = 0;
    virtual void onQuickBarPressComboButton(Button& sender) = 0;
    virtual void onQuickBarPressQuestionButton(Button& sender) = 0;
    virtual void onQuickBarPressSimulateButton(Button& sender) = 0;
    virtual void onQuickBarPressSmokeButton(Button& sender) = 0;
    virtual void onQuickBarPressBoundaryBreakingButton(Button& sender) = 0;
    virtual void onQuickBarPressClose(Button& sender) = 0;
};

// The floating tool bar over the running game: a centred row of image
// buttons (the combo button keeps its place but stays hidden). It slides
// to the left edge, leaving a strip with an arrow that brings it back.
// A touch on its empty area is reported when it ends. Main thread only.
class QNQuickBar : public qn::platform::ui::View {
public:
    using Rect = qn::platform::ui::Rect;
    using Button = qn::platform::ui::Button;
    using TouchList = qn::platform::ui::TouchList;
    using Event = qn::platform::ui::Event;
    using Message = void (QNQuickBarDelegate::*)(Button&);

    static double barHeight();
    // The strip left on screen while the bar is away.
    static double barHideWidth();
    static double buttonSide();
    // The banner's top, in the bar's points.
    static double bannerTop();

    // Shown at `frame`; its banner reports to `report`.
    explicit QNQuickBar(const Rect& frame, ADBannerViewController::Reporter report = {});
    ~QNQuickBar() override;

    // Not kept alive by the bar; setting it builds the button row for it.
    QNQuickBarDelegate* delegate() const { return delegate_; }
    void setDelegate(QNQuickBarDelegate* delegate);
    void addButtonWithImageResourceNormal(const std::string& normal, const std::string& highlight, const Rect& frame,
                                          Message message);
    void removeAll();
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    const std::shared_ptr<Button>& barButton() const { return barButton_; }
    ADBannerViewController& adController() const { return *adController_; }

    bool show() const { return show_; }
    const Rect& shownFrame() const { return frame_; }
    void showWithAnimation(bool animated);
    void hideWithAnimation(bool animated);
    void animationQuickBar(const Rect& frame);
    void onPressQuickBar();

    void touches_ended(const TouchList& touches, const Event& event) override;

private:
    void moveTo(const Rect& frame, bool animated);

    std::vector<std::shared_ptr<Button>> buttons_;
    Rect frame_;
    bool show_ = false;
    QNQuickBarDelegate* delegate_ = nullptr;
    std::unique_ptr<ADBannerViewController> adController_;
    std::shared_ptr<Button> barButton_;
};
