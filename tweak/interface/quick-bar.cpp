/*
 * Builds a rounded, translucent bar holding an ad banner, a row of seven icon buttons that forward
 * presses to a delegate, and a strip button on its right edge. hideWithAnimation() slides the bar
 * left until only that strip is on screen and hides the banner. Pressing the strip, or calling
 * showWithAnimation(), slides it back to the frame given at construction. show_ makes either call
 * do nothing when the bar is already in that state.
 */
#include "tweak/interface/quick-bar.h"

#include "qn/core/device.h"
#include "qn/platform/ui/animation.h"
#include "qn/platform/ui/image.h"
#include "tweak/interface/preferences.h"

namespace {

namespace ui = qn::platform::ui;

constexpr double kGap = 2.5;
constexpr int kRowButtons = 7;
// Index in buttons_ of the combo button, which follows the row order in setDelegate().
constexpr std::size_t kComboButton = 1;

ui::Image::Ref resource_image(const std::string& name) {
    return ui::Image::from_bitmap(qn::core::Device::load_image_resource(name, false));
}

} // namespace

// Pad values are larger throughout, and each is chosen from the device type on every call.
double QNQuickBar::barHeight() {
    return qn::core::Device::is_pad() ? 137.5 : 87.5;
}

double QNQuickBar::barHideWidth() {
    return qn::core::Device::is_pad() ? 35 : 10;
}

double QNQuickBar::buttonSide() {
    return qn::core::Device::is_pad() ? 45 : 35;
}

double QNQuickBar::bannerTop() {
    return qn::core::Device::is_pad() ? 50 : 40;
}

QNQuickBar::QNQuickBar(const Rect& frame, ADBannerViewController::Reporter report) : View(frame), frame_(frame) {
    set_border_width(2);
    set_border_colour(ui::Colour{2.0 / 3, 2.0 / 3, 2.0 / 3, 1});
    set_clips_to_bounds(true);
    set_background_colour(ui::Colour{0.85, 0.85, 0.85, 0.85});
    set_corner_radius(6);

    // Under the button row, reaching a little past the lower edge.
    adController_ = std::make_unique<ADBannerViewController>(std::move(report));
    // The preference is read only here, so a change to it reaches only bars built afterwards.
    if (app_preference().fixQMenu()) adController_->setDisableVpon(true);
    adController_->setBigBanner(qn::core::Device::is_pad());
    const Rect banner = adController_->view()->bounds();
    // Centred horizontally: a 320-wide bar with a 300-wide banner places it at x 10.
    adController_->view()->set_frame({(frame.width - banner.width) * 0.5, bannerTop(), banner.width, banner.height});
    add_subview(adController_->view());
    adController_->start();

    const double strip = barHideWidth();
    barButton_ = std::make_shared<Button>(Rect{frame.width - strip, 0, strip, frame.height});
    barButton_->set_image(resource_image("Resource/icon_right_arrow.png"));
    // Set only when this image loads.
    if (ui::Image::Ref lit = resource_image("Resource/icon_right_arrowlight"))
        barButton_->set_image(std::move(lit), ui::ControlState::highlighted);
    barButton_->add_target(ui::ControlEvent::touch_up_inside, [this](ui::Control&, const Event*) { onPressQuickBar(); });
    add_subview(barButton_);

    // Starts shown, without animation: the strip button is hidden and the banner visible, unless
    // show_ was already set.
    showWithAnimation(false);
}

QNQuickBar::~QNQuickBar() {
    removeAll();
    adController_->view()->remove_from_superview();
    barButton_->remove_from_superview();
}

void QNQuickBar::setDelegate(QNQuickBarDelegate* delegate) {
    // Old buttons are removed because each holds the delegate it was made with. delegate_ is set
    // before the new ones are made, since addButtonWithImageResourceNormal() copies it into every
    // button's target.
    removeAll();
    delegate_ = delegate;
    const struct {
        const char* normal;
        const char* highlight;
        Message message;
    } row[kRowButtons] = {
        {"Resource/icon_stop.png", "Resource/icon_stop_light.png", &QNQuickBarDelegate::onQuickBarPressStopButton},
        {"Resource/icon_combo.png", "Resource/icon_combo_light.png", &QNQuickBarDelegate::onQuickBarPressComboButton},
        {"Resource/icon_question.png", "Resource/icon_question_light.png",
         &QNQuickBarDelegate::onQuickBarPressQuestionButton},
        {"Resource/icon_simulate.png", "Resource/icon_simulate_light.png",
         &QNQuickBarDelegate::onQuickBarPressSimulateButton},
        {"Resource/icon_smoke.png", "Resource/icon_smoke_light.png", &QNQuickBarDelegate::onQuickBarPressSmokeButton},
        {"Resource/icon_spirit_burst.png", "Resource/icon_spirit_burst_light.png",
         &QNQuickBarDelegate::onQuickBarPressBoundaryBreakingButton},
        {"Resource/icon_close.png", "Resource/icon_close_light.png", &QNQuickBarDelegate::onQuickBarPressClose},
    };
    const double side = buttonSide();
    // Centres the row: on a phone, 7 × 35 + 6 × 2.5 = 260, so a 320-wide bar gives x0 = 30 and a
    // button every 37.5.
    const double x0 = (frame().width - (kRowButtons * side + (kRowButtons - 1) * kGap)) * 0.5;
    for (int i = 0; i < kRowButtons; ++i) {
        addButtonWithImageResourceNormal(row[i].normal, row[i].highlight, {x0 + i * (side + kGap), kGap, side, side},
                                         row[i].message);
    }
    // The combo button is laid out but kept hidden.
    buttons_[kComboButton]->set_hidden(true);
}

void QNQuickBar::addButtonWithImageResourceNormal(const std::string& normal, const std::string& highlight,
                                                  const Rect& frame, Message message) {
    auto button = std::make_shared<Button>(frame);
    button->set_image(resource_image(normal));
    button->set_image(resource_image(highlight), ui::ControlState::highlighted);
    // Captured by value, so the button keeps calling this delegate (or does nothing if it was
    // null) until setDelegate() rebuilds the row. The delegate is not owned and must outlive the
    // buttons.
    QNQuickBarDelegate* const target = delegate_;
    button->add_target(ui::ControlEvent::touch_up_inside, [target, message](ui::Control& sender, const Event*) {
        if (target) (target->*message)(static_cast<Button&>(sender));
    });
    buttons_.push_back(button);
    add_subview(std::move(button));
}

void QNQuickBar::removeAll() {
    for (const auto& button : buttons_) button->remove_from_superview();
    buttons_.clear();
}

void QNQuickBar::moveTo(const Rect& frame, bool animated) {
    if (animated) {
        animationQuickBar(frame);
    } else {
        set_frame(frame);
    }
}

void QNQuickBar::showWithAnimation(bool animated) {
    if (show_) return;
    moveTo(frame_, animated);
    barButton_->set_hidden(true);
    adController_->view()->set_hidden(false);
    show_ = true;
}

void QNQuickBar::hideWithAnimation(bool animated) {
    if (!show_) return;
    // Slides left by all but barHideWidth(): a 300-wide bar on a phone moves by 290, leaving the
    // 10-wide strip button on screen.
    moveTo({frame_.x - (frame_.width - barHideWidth()), frame_.y, frame_.width, frame_.height}, animated);
    barButton_->set_hidden(false);
    adController_->view()->set_hidden(true);
    show_ = false;
}

void QNQuickBar::animationQuickBar(const Rect& frame) {
    ui::AnimationOptions options;
    options.duration = 0.5;
    options.delay = 0;
    options.curve = ui::AnimationCurve::linear;
    options.spring = ui::Spring{0.5, 0.5};
    // The frame is set inside the block so that the change is animated.
    ui::animate(options, [this, frame] { set_frame(frame); });
}

void QNQuickBar::onPressQuickBar() {
    if (!show_) showWithAnimation(true);
}

// Wherever the touch ends, it was a press on the empty area.
void QNQuickBar::touches_ended(const TouchList& touches, const Event& event) {
    View::touches_ended(touches, event);
    // The base class handles the touches first; the delegate is told only when one is set.
    if (delegate_) delegate_->onQuickBarPressEmpty();
}
