/*
 * Builds the simulator screen and routes its controls to the board view. initialize() must follow
 * make_shared, because every switch and button reaches the screen through weak_from_this(). It
 * lays out three control groups, then adds the banner, the background image view and the board
 * view. Switch changes return through onSwitchChanged(), which tells them apart by identity.
 * Command buttons call member functions through a weak pointer. Taps on the board paint only while
 * a rune-type switch is on.
 */
#include "tweak/interface/algorithm-simulate.h"

#include "qn/cocoa/image.h"
#include "qn/platform/ui/image.h"
#include "tweak/interface/language-manager.h"
#include "tweak/interface/layout-group.h"
#include "tweak/interface/text-keys.h"
#include "tweak/model/types.h"
#include "tweak/recognition/board-analysis.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

namespace ui = qn::platform::ui;

// Vertical layout: type row at y 0, edit row at y 30, board from y 60 to 295, commands from 296 to
// 386, banner from 395 to 435.
constexpr double kRowHeight = 30;
constexpr double kBannerHeight = 40;
// The rune types a tap can paint, in the row's order; the question rune last.
constexpr std::uint8_t kPaintTypes[] = {4, 5, 6, 7, 8, 9, 10};
constexpr std::uint8_t kQuestionType = 1;

// Localised text for a key from the language manager's single instance.
std::string text(std::string_view key) {
    return LanguageManager::instance().getLocalString(key);
}

} // namespace

VHAlgorithmSimulate::VHAlgorithmSimulate() = default;

VHAlgorithmSimulate::~VHAlgorithmSimulate() = default;

void VHAlgorithmSimulate::initialize(ADBannerViewController::Reporter report) {
    // The control groups are added first, so the background and board view added later lie over
    // nothing of theirs.
    set_view(std::make_shared<ui::View>(kFrame));
    layoutTypeGroup();
    layoutEditGroup();
    layoutCommandGroup();
    banner_ = std::make_unique<ADBannerViewController>(std::move(report));
    // Slot along the bottom edge: y = 435 - 40 = 395, full width.
    banner_->scaleToSlot({0, kFrame.height - kBannerHeight, kFrame.width, kBannerHeight});
    view()->add_subview(banner_->view());
    banner_->setIsSafety(true);
    banner_->start();
    background_ = std::make_shared<ui::ImageView>(kBoardFrame);
    background_->set_background_colour(ui::Colour{0, 0, 1, 1});
    background_->set_alpha(0.9);
    background_->set_content_mode(ui::ContentMode::aspect_fit);
    view()->add_subview(background_);
    // Added after the background, so the board lies on top of the screenshot.
    simview_ = std::make_shared<VHAlgorithmSimulateView>(kBoardFrame);
    view()->add_subview(simview_);
    // The background switch was turned on before this view existed, so its report could not reach
    // it; this sets the matching state by hand.
    simview_->setShirk(true);
}

std::shared_ptr<QNSwitch> VHAlgorithmSimulate::makeSwitch(const std::string& title) {
    auto control = std::make_shared<QNSwitch>();
    control->setTitle(title);
    control->setLight(true);
    // A weak delegate: the screen owns its switches, so a strong one would keep both alive
    // forever. It is empty unless the screen is owned by a shared_ptr.
    control->setDelegate(weak_from_this());
    return control;
}

std::shared_ptr<QNButton> VHAlgorithmSimulate::makeButton(const std::string& title,
                                                          void (VHAlgorithmSimulate::*action)()) {
    auto button = std::make_shared<QNButton>();
    button->setTitle(title);
    // A null action leaves the target unset, for buttons wired from outside.
    if (action) {
        const std::weak_ptr<VHAlgorithmSimulate> self = weak_from_this();
        button->setTarget([self, action](QNButton&) {
            // Once the screen is gone, a tap does nothing.
            if (const auto screen = self.lock()) ((*screen).*action)();
        });
    }
    return button;
}

void VHAlgorithmSimulate::layoutTypeGroup() {
    auto group = std::make_shared<QNLayoutGroup>(Rect{0, 0, kFrame.width, kRowHeight});
    // Eight columns hold the seven paint types and the question switch in one row.
    group->setCols(8);
    group->setMaxHeight(kRowHeight);
    for (const std::uint8_t type : kPaintTypes) {
        auto control = makeSwitch(std::to_string(type));
        control->set_background_colour(qn::GameBoardRuneTypeColor(type, 1.0f));
        control->set_tag(type);
        typeGroup_.push_back(control);
    }
    auto question = makeSwitch("?");
    question->set_tag(kQuestionType);
    typeGroup_.push_back(question);
    for (const auto& control : typeGroup_) group->addObject(control);
    group->layout();
    view()->add_subview(group);
}

void VHAlgorithmSimulate::layoutEditGroup() {
    auto group = std::make_shared<QNLayoutGroup>(Rect{0, kRowHeight, kFrame.width, kRowHeight});
    group->setCols(2);
    group->setMaxHeight(kRowHeight);
    swtSetForbid_ = makeSwitch(text(KeySimForbid));
    swtSetPuzzle_ = makeSwitch(text(KeySimPuzzleFrame));
    group->addObject(swtSetForbid_);
    group->addObject(swtSetPuzzle_);
    group->layout();
    view()->add_subview(group);
    swtSetForbid_->set_hidden(true);
    swtSetPuzzle_->set_hidden(true);
}

void VHAlgorithmSimulate::layoutCommandGroup() {
    // Nine controls in three columns fill three rows of 30, placed just under the board's bottom
    // edge at 295.
    auto group = std::make_shared<QNLayoutGroup>(Rect{0, 296, kFrame.width, 3 * kRowHeight});
    group->setCols(3);
    group->setMaxHeight(kRowHeight);
    swtPath_ = makeSwitch(text(KeySimPath));
    swtBackground_ = makeSwitch(text(KeySimBackground));
    swtInvertedColor_ = makeSwitch(text(KeySimInvertedColor));
    btnRestore_ = makeButton(text(KeySimRestore), &VHAlgorithmSimulate::onPressRestore);
    btnPlayback_ = makeButton(text(KeySimPlayback), &VHAlgorithmSimulate::onPressPlayback);
    btnPlanning_ = makeButton(text(KeySimPlanning), &VHAlgorithmSimulate::onPressPlanning);
    btnContinuePlanning_ = makeButton(text(KeySimContinuePlanning), &VHAlgorithmSimulate::onPressContinuePlanning);
    btnGo_ = makeButton(text(KeySimGo), nullptr);
    btnClose_ = makeButton(text(KeySimClose), nullptr);
    for (const ui::View::Ref& control :
         std::initializer_list<ui::View::Ref>{swtPath_, swtBackground_, swtInvertedColor_, btnRestore_, btnPlayback_,
                                              btnPlanning_, btnContinuePlanning_, btnGo_, btnClose_})
        group->addObject(control);
    group->layout();
    view()->add_subview(group);
    // Path and background start shown; their reports come before the board view exists.
    swtPath_->setEnable(true);
    swtBackground_->setEnable(true);
}

void VHAlgorithmSimulate::setImage(const cv::Mat& image) {
    originImage_ = image;
    background_->set_image(ui::Image::from_bitmap(image));
    // The board area across the board's columns: all of it unless the
    // board is narrower than the area (six rows), so that the picture's
    // cells lie under the board's.
    const double inset = simview_->info().frame.x;
    // With inset 20, the area is x 20, width 220, over the board's columns only.
    const Rect area{kBoardFrame.x + inset, kBoardFrame.y, kBoardFrame.width - 2 * inset, kBoardFrame.height};
    const double w = image.cols;
    const double h = image.rows;
    double width = w;
    double height = h;
    // Only shrinks, never enlarges. Example: 300×200 into 260×235 gives width 260 and height
    // 260/300·200 ≈ 173.3, which fits. A 100×80 picture keeps its size.
    if (width > area.width) {
        width = area.width;
        height = area.width / w * h;
    }
    // A second pass for pictures still too tall after fitting the width, with the width scaled by
    // the same ratio.
    if (height > area.height) {
        height = area.height;
        width = area.height / h * w;
    }
    background_->set_frame({area.x, area.y, width, height});
}

void VHAlgorithmSimulate::onPressRestore() {
    // Each command first turns every rune-type switch off, then hands the work to the board view.
    resetAllRunes();
    simview_->restore();
}

void VHAlgorithmSimulate::onPressPlayback() {
    resetAllRunes();
    simview_->playback();
}

void VHAlgorithmSimulate::onPressPlanning() {
    resetAllRunes();
    simview_->planning();
}

void VHAlgorithmSimulate::onPressContinuePlanning() {
    resetAllRunes();
    simview_->continuePlanning();
}

void VHAlgorithmSimulate::resetAllRunes() {
    for (const auto& control : typeGroup_) {
        // Only switches that are on are turned off.
        if (control->enable()) control->setEnable(false);
    }
}

void VHAlgorithmSimulate::onSwitchChanged(QNSwitch& sender) {
    // The display switches report once while the screen is built, before
    // the board and the background exist.
    if (&sender == swtPath_.get()) {
        if (simview_) simview_->setHidePath(!sender.enable());
        return;
    }
    if (&sender == swtBackground_.get()) {
        if (simview_) simview_->setShirk(sender.enable());
        if (background_) background_->set_hidden(!sender.enable());
        return;
    }
    if (&sender == swtInvertedColor_.get()) {
        // Always derived from the stored original, so turning the switch off restores the exact
        // picture.
        const cv::Mat shown = sender.enable() ? qn::cocoa::img::inverse_color(originImage_) : originImage_;
        background_->set_image(ui::Image::from_bitmap(shown));
        return;
    }
    // Any of the eight rune-type switches, found by identity.
    const auto chosen = std::find_if(typeGroup_.begin(), typeGroup_.end(),
                                     [&](const auto& control) { return control.get() == &sender; });
    if (chosen != typeGroup_.end()) {
        // Acts like a radio group. Turning on 5 while 4 is on turns 4 off, sets runes to 5 and
        // shows the edit switches.
        if (sender.enable()) {
            for (const auto& control : typeGroup_) {
                if (control.get() != &sender && control->enable()) control->setEnable(false);
            }
            simview_->setRunes(static_cast<std::uint8_t>(sender.tag()));
            swtSetForbid_->set_hidden(false);
            swtSetPuzzle_->set_hidden(false);
        } else {
            // Turning the chosen type off leaves edit mode: runes 0, and the edit switches hidden
            // and off.
            simview_->setRunes(0);
            swtSetForbid_->set_hidden(true);
            swtSetPuzzle_->set_hidden(true);
            swtSetForbid_->setEnable(false);
            swtSetPuzzle_->setEnable(false);
        }
        return;
    }
    if (&sender == swtSetForbid_.get()) {
        simview_->setForbid(sender.enable());
    } else if (&sender == swtSetPuzzle_.get()) {
        simview_->setPuzzle(sender.enable());
    }
}
