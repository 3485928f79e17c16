/*
 * Wraps a platform alert in a shared presenter. The factories build the alert with its buttons and
 * make the presenter its delegate; the presenter then turns button presses into calls on its own
 * delegate. A presenter shows in one of two ways. The first is the platform alert with an
 * accessory view: the ad banner, or any view on systems before 8. The second is a white rounded
 * panel in a window of its own, which dismiss takes down before dismissing the platform alert.
 */
#include "tweak/interface/alert-view.h"

#include "qn/core/device.h"
#include "qn/platform/ui/screen.h"
#include "tweak/interface/preferences.h"

#include <algorithm>
#include <cstdlib>

namespace ui = qn::platform::ui;

namespace {

constexpr double kPanelMargin = 20;
constexpr double kPanelCornerRadius = 10;
const ui::Colour kWhite{1, 1, 1, 1};
// The banner's slot in the alert, in points; the banner view is scaled into it whatever its own
// size.
constexpr ui::Size kBannerSlot{260, 40};

// Above the status bar and the overlay window, at a level that varies.
double panel_level() {
    // A random 1 to 100 levels above the status bar level: rand() giving 242 yields the status bar
    // level plus 43.
    return ui::window_level::status_bar + std::rand() % 100 + 1;
}

} // namespace

QNAlertView::QNAlertView(std::shared_ptr<ui::AlertView> obj) : obj_(std::move(obj)) {}

QNAlertView::~QNAlertView() {
    // The platform alert may outlive the presenter while it closes.
    obj_->set_delegate(nullptr);
    window_.reset();
}

QNAlertView::Ref QNAlertView::make(std::string cancel, std::vector<std::string> others) {
    // The constructor is private and make is its only caller here, so each presenter is
    // shared-owned, which shared_from_this in dismiss and clicked_button needs.
    Ref presenter(new QNAlertView(std::make_shared<ui::AlertView>("", "", std::move(cancel), std::move(others))));
    presenter->obj_->set_delegate(presenter.get());
    return presenter;
}

QNAlertView::Ref QNAlertView::clearStyle() {
    // An empty cancel title and no other buttons.
    return make({}, {});
}

QNAlertView::Ref QNAlertView::onlyCancelStyle() {
    return make("Cancel", {});
}

QNAlertView::Ref QNAlertView::bothCancelAndConfirmStyle() {
    return make("Cancel", {"OK"});
}

std::string QNAlertView::title() const {
    return obj_->title();
}

void QNAlertView::setTitle(std::string title) {
    obj_->set_title(std::move(title));
}

std::string QNAlertView::message() const {
    return obj_->message();
}

void QNAlertView::setMessage(std::string message) {
    obj_->set_message(std::move(message));
}

std::int64_t QNAlertView::tag() const {
    return obj_->tag();
}

void QNAlertView::setTag(std::int64_t tag) {
    obj_->set_tag(tag);
}

double QNAlertView::zoomScale(ui::Size screen, ui::Size panel) {
    // 80% of the screen over the panel, on the tighter axis, capped at 1.5 and floored at 1. A 300
    // by 200 panel on a 375 by 667 screen gives min(1.0, 2.668) = 1.0; a 200 by 100 panel gives
    // min(1.5, 5.336) = 1.5.
    double s = std::min(0.8 * screen.width / panel.width, 0.8 * screen.height / panel.height);
    s = std::min(s, 1.5);
    return s < 1 ? 1 : s;
}

void QNAlertView::showWithADBanner(ADBannerViewController::Reporter report) {
    // Replaces any earlier banner. The safety flag picks the eight-unit list when a later pick
    // builds an admob banner.
    banner_ = std::make_unique<ADBannerViewController>(std::move(report));
    banner_->setIsSafety(true);
    banner_->start();
    banner_->scaleToSlot({0, 0, kBannerSlot.width, kBannerSlot.height});
    // As big as the banner shows: the alert centres its accessory and clips
    // what reaches past its sides.
    auto accessory = std::make_shared<ui::View>(ui::Rect{0, 0, kBannerSlot.width, kBannerSlot.height});
    accessory->add_subview(banner_->view());
    obj_->set_accessory_view(std::move(accessory));
    obj_->show();
}

void QNAlertView::showWithView(const ui::View::Ref& view) {
    // Before system 8 the view goes into the platform alert as its accessory. From 8 on, it gets a
    // panel and window of its own, and the platform alert is not shown.
    if (!qn::core::Device::is_os_8_or_later()) {
        obj_->set_accessory_view(view);
        obj_->show();
        return;
    }
    const ui::Rect screen = ui::main_screen_bounds();
    window_ = std::make_shared<ui::Window>(screen);

    const ui::Rect frame = view->frame();
    // The panel is the view plus 20 points each way, 10 on each side once the view is centred in
    // it.
    auto panel = std::make_shared<ui::View>(ui::Rect{0, 0, frame.width + kPanelMargin, frame.height + kPanelMargin});
    panel->set_corner_radius(kPanelCornerRadius);
    if (app_preference().menuZoomIn()) {
        const double s = zoomScale({screen.width, screen.height}, {panel->bounds().width, panel->bounds().height});
        // Joined to the panel's current transform and applied before the panel is centred on the
        // screen.
        panel->set_transform(panel->transform().concat(ui::Transform::scale(s, s)));
    }
    panel->set_center({screen.width / 2, screen.height / 2});
    panel->set_background_colour(kWhite);
    view->set_center({panel->bounds().width / 2, panel->bounds().height / 2});
    view->set_background_colour(kWhite);
    panel->add_subview(view);
    window_->add_subview(panel);

    window_->set_level(panel_level());
    window_->show();
}

void QNAlertView::dismiss() {
    // Keeps the presenter alive through the delegate calls below, even if the delegate drops its
    // last reference.
    const Ref keep = shared_from_this();
    if (window_) {
        // Walks a copy of the subviews, since removing one changes the list being read.
        for (const ui::View::Ref& view : std::vector(window_->subviews())) view->remove_from_superview();
        window_->set_hidden(true);
        window_.reset();
        if (delegate_) delegate_->onAlertWillDismiss(*this);
    }
    // The platform alert always answers the plain dismiss.
    if (delegate_) delegate_->onAlertWillDismiss(*this);
    obj_->dismiss();
}

void QNAlertView::dismissWithClickedButtonIndex(int index, bool animated) {
    obj_->dismiss_with_clicked_button(index, animated);
}

void QNAlertView::clicked_button(ui::AlertView&, int index) {
    if (!delegate_) return;
    // The delegate may drop the presenter from inside its calls.
    const Ref keep = shared_from_this();
    // Index 0 is taken as cancel; any other index counts as confirm.
    if (index == 0) {
        delegate_->onAlertPressCancel(*this);
    } else {
        delegate_->onAlertPressConfirm(*this);
    }
    // Checked again, since the delegate may have been cleared by its own handler.
    if (delegate_) delegate_->onAlertWillDismiss(*this);
}
