#pragma once

#include "qn/platform/ui/image_view.h"
#include "qn/platform/ui/view_controller.h"
#include "tweak/interface/ad-banner-view-controller.h"
#include "tweak/interface/algorithm-simulate-view.h"
#include "tweak/interface/button.h"
#include "tweak/interface/switch-delegate.h"
#include "tweak/interface/switch.h"

#include <opencv2/core/mat.hpp>

#include <memory>
#include <vector>

// The simulator screen: the board view over the game's screenshot, the
// rune-type and edit switches above it, the display switches and command
// buttons below. Choosing a rune type puts the board into edit mode, in
// which taps paint cells. Go and Close are wired by whoever shows it.
// Made with make_shared, then initialize(). Main thread only.
class VHAlgorithmSimulate : public qn::platform::ui::ViewController,
                            public QNSwitchDelegate,
                            public std::enable_shared_from_this<VHAlgorithmSimulate> {
public:
    using Rect = qn::platform::ui::Rect;

    static constexpr Rect kFrame{0, 0, 260, 435};
    static constexpr Rect kBoardFrame{0, 60, 260, 235};

    VHAlgorithmSimulate();
    ~VHAlgorithmSimulate() override;
    // Its banner reports to `report`.
    void initialize(ADBannerViewController::Reporter report = {});

    // The board area of the game's screenshot (R G B X), shown behind the
    // board, fitted into the board area with its aspect ratio from the top
    // left; for a board narrower than the area, into the board's columns.
    void setImage(const cv::Mat& image);

    void onPressRestore();
    void onPressPlayback();
    void onPressPlanning();
    void onPressContinuePlanning();
    // Leaves edit mode: every chosen rune type off.
    void resetAllRunes();
    void onSwitchChanged(QNSwitch& sender) override;

    const std::shared_ptr<QNButton>& btnGo() const { return btnGo_; }
    const std::shared_ptr<QNButton>& btnClose() const { return btnClose_; }
    const std::shared_ptr<VHAlgorithmSimulateView>& simview() const { return simview_; }
    ADBannerViewController& banner() const { return *banner_; }
    const std::shared_ptr<qn::platform::ui::ImageView>& background() const { return background_; }
    const std::vector<std::shared_ptr<QNSwitch>>& typeGroup() const { return typeGroup_; }
    const std::shared_ptr<QNSwitch>& swtSetForbid() const { return swtSetForbid_; }
    const std::shared_ptr<QNSwitch>& swtSetPuzzle() const { return swtSetPuzzle_; }
    const std::shared_ptr<QNSwitch>& swtPath() const { return swtPath_; }
    const std::shared_ptr<QNSwitch>& swtBackground() const { return swtBackground_; }
    const std::shared_ptr<QNSwitch>& swtInvertedColor() const { return swtInvertedColor_; }
    const std::shared_ptr<QNButton>& btnContinuePlanning() const { return btnContinuePlanning_; }
    // The screenshot as handed in.
    const cv::Mat& originImage() const { return originImage_; }

private:
    void layoutTypeGroup();
    void layoutEditGroup();
    void layoutCommandGroup();
    std::shared_ptr<QNSwitch> makeSwitch(const std::string& title);
    std::shared_ptr<QNButton> makeButton(const std::string& title, void (VHAlgorithmSimulate::*action)());

    std::shared_ptr<QNButton> btnClose_;
    std::shared_ptr<QNButton> btnGo_;
    std::shared_ptr<VHAlgorithmSimulateView> simview_;
    std::shared_ptr<qn::platform::ui::ImageView> background_;
    std::unique_ptr<ADBannerViewController> banner_;
    std::shared_ptr<QNButton> btnRestore_;
    std::shared_ptr<QNButton> btnPlayback_;
    std::shared_ptr<QNButton> btnPlanning_;
    std::shared_ptr<QNButton> btnContinuePlanning_;
    std::shared_ptr<QNSwitch> swtSetForbid_;
    std::shared_ptr<QNSwitch> swtSetPuzzle_;
    std::shared_ptr<QNSwitch> swtPath_;
    std::shared_ptr<QNSwitch> swtBackground_;
    std::shared_ptr<QNSwitch> swtInvertedColor_;
    std::vector<std::shared_ptr<QNSwitch>> typeGroup_;
    cv::Mat originImage_;
};
