/*
 * Puts one ad banner from each enabled network into a full-screen window it owns while activated.
 * activate() makes and shows the window, then init_banner() builds admob_banner_ and/or
 * vpon_banner_ according to the use flags. A banner's view joins this controller's view only once
 * the network reports an ad, and a failure schedules one re-init 0.5 s later through retry_.
 * deactivate() and the destructor tear the banners down first, clearing their delegates, so no
 * network calls back into a controller without a window. Platform exceptions from setup are logged
 * and swallowed.
 */
#include "client/base-client-view-controller.h"

#include "client/qn-client.h"
#include "client/tracker.h"
#include "qn/fundamental/debug.h"
#include "qn/fundamental/link-names.h"
#include "qn/platform/device.h"
#include "qn/platform/exception.h"
#include "qn/platform/services.h"

namespace {

using qn::fundamental::Debug;
namespace ads = qn::platform::ads;
namespace ui = qn::platform::ui;

// Configuration of the ad accounts: made-up placeholders no network knows.
constexpr const char* kAdmobUnit = "ca-app-pub-0000000000000000/0000000c01";
constexpr const char* kVponBannerId = "00000000000000000000000000000c02";
constexpr const char* kVponTestDevice = "00000000-0000-0000-0000-000000000c03";

constexpr const char* kAdEvent = "ad event";
constexpr double kRetrySeconds = 0.5;

// Runs work and logs any qn::platform::Exception instead of letting it escape, so one failing step
// does not stop the caller's later steps; exceptions of other types still propagate.
template <typename Work>
void logging_exceptions(Work work) {
    try {
        work();
    } catch (const qn::platform::Exception& error) {
        Debug::instance().exception(&error);
    }
}

} // namespace

QNBaseClientViewController::QNBaseClientViewController() = default;

QNBaseClientViewController::~QNBaseClientViewController() {
    // No platform exception may leave the destructor, hence the wrapper; the banners are torn down
    // before the window is released.
    logging_exceptions([this] { uninit_banner(); });
    window_.reset();
}

void QNBaseClientViewController::activate() {
    Debug::instance().message(1, "%s", "activate");
    // A second activate() while active returns at once, so it never makes a second window or a
    // second set of banners.
    if (activated_) return;
    activated_ = true;
    const qn::platform::Screen screen = qn::platform::device().screen();
    window_ = std::make_shared<ui::Window>(ui::Rect{0, 0, screen.width, screen.height});
    window_->set_level(ui::window_level::alert - 1.0);
    // shared_from_this requires this controller to be owned by a std::shared_ptr already, as both
    // of QNClient's banners are.
    window_->set_root_view_controller(shared_from_this());
    window_->add_subview(view());
    window_->show();
    // The window is shown before the banners are made; a setup failure is only logged and leaves
    // the window up without them.
    logging_exceptions([this] { init_banner(); });
}

void QNBaseClientViewController::deactivate() {
    Debug::instance().message(1, "%s", "deactivate");
    if (!activated_) return;
    activated_ = false;
    // Banners go first so their delegates are cleared before the window and view they sit in are
    // dropped.
    logging_exceptions([this] { uninit_banner(); });
    window_->set_root_view_controller(nullptr);
    window_->set_hidden(true);
    window_.reset();
}

void QNBaseClientViewController::init_banner() {
    if (use_admob_) init_admob();
    if (use_vpon_) init_vpon();
}

void QNBaseClientViewController::uninit_banner() {
    uninit_admob();
    uninit_vpon();
}

void QNBaseClientViewController::init_admob() {
    // Replaces the banner of any earlier attempt, as init_vpon does for its own.
    uninit_admob();
    admob_banner_ = qn::platform::admob_client().make_banner(ads::kStandardBanner);
    admob_banner_->set_delegate(this);
    admob_banner_->set_root_view_controller(this);
    admob_banner_->set_ad_unit_id(kAdmobUnit);
    Debug::instance().message(3, "admob version %s", qn::platform::admob_client().sdk_version().c_str());
    // A failed request is only logged; the frame and mask below are still set.
    logging_exceptions([this] { admob_banner_->load_request({{"Simulator"}}); });
    admob_banner_->set_frame(banner_frame());
    // Flexible left, right and top margins keep the banner centred and at the foot of the view
    // when the view is resized.
    admob_banner_->set_autoresizing_mask(ui::autoresizing::flexible_left_margin |
                                         ui::autoresizing::flexible_right_margin |
                                         ui::autoresizing::flexible_top_margin);
}

void QNBaseClientViewController::uninit_admob() {
    // Either network's uninit cancels the one pending retry, which both networks share.
    cancel_retry();
    // With no banner made, only the retry is cancelled.
    if (!admob_banner_) return;
    admob_banner_->remove_from_superview();
    // Delegate and root controller are cleared before the reset so the banner cannot call back
    // into this controller if something else still holds it.
    admob_banner_->set_delegate(nullptr);
    admob_banner_->set_root_view_controller(nullptr);
    admob_banner_.reset();
}

void QNBaseClientViewController::init_vpon() {
    // A retry must not leave the failed banner behind with this as its delegate.
    uninit_vpon();
    vpon_banner_ = qn::platform::vpon_client().make_banner(ads::kStandardBanner);
    vpon_banner_->set_banner_id(kVponBannerId);
    vpon_banner_->set_delegate(this);
    vpon_banner_->set_platform("TW");
    vpon_banner_->set_root_view_controller(this);
    vpon_banner_->set_uses_location(false);
    vpon_banner_->set_auto_refresh(true);
    logging_exceptions([this] { vpon_banner_->start_fetching({kVponTestDevice}); });
    const ui::View::Ref ad_view = vpon_banner_->ad_view();
    ad_view->set_frame(banner_frame());
    ad_view->set_autoresizing_mask(ui::autoresizing::flexible_left_margin |
                                   ui::autoresizing::flexible_right_margin |
                                   ui::autoresizing::flexible_top_margin);
}

void QNBaseClientViewController::uninit_vpon() {
    cancel_retry();
    if (!vpon_banner_) return;
    vpon_banner_->ad_view()->remove_from_superview();
    vpon_banner_->set_delegate(nullptr);
    vpon_banner_->set_root_view_controller(nullptr);
    vpon_banner_.reset();
}

ui::Rect QNBaseClientViewController::banner_frame() const {
    // For example, if the view is 750 x 1334 and the standard banner 320 x 50, the frame is x =
    // (750 - 320) / 2 = 215, y = 1334 - 50 = 1284.
    const ui::Rect bounds = const_cast<QNBaseClientViewController*>(this)->view()->bounds();
    return {(bounds.width - ads::kStandardBanner.width) / 2, bounds.height - ads::kStandardBanner.height,
            ads::kStandardBanner.width, ads::kStandardBanner.height};
}

void QNBaseClientViewController::banner_did_receive_ad(ads::AdmobBannerView& banner) {
    Debug::instance().message(1, "%s", "adViewDidReceiveAd");
    qn::Tracker::instance().message(kAdEvent, "receive admob");
    // The banner view joins the view only after an ad arrives, so an empty banner is never put on
    // screen.
    view()->add_subview(banner.shared_from_this());
}

void QNBaseClientViewController::banner_did_fail_to_receive_ad(ads::AdmobBannerView&, const std::string&) {
    Debug::instance().message(1, "%s", "adViewDidFailToReceiveAd");
    retry_later();
}

void QNBaseClientViewController::banner_will_present_screen(ads::AdmobBannerView&) {
    opened(qn::link::kOpenAdmob, "open admob");
}

void QNBaseClientViewController::banner_will_leave_application(ads::AdmobBannerView&) {
    opened(qn::link::kOpenAdmob, "open admob");
}

void QNBaseClientViewController::banner_did_receive_ad(ads::VponBanner&, const ui::View::Ref& ad_view) {
    Debug::instance().message(1, "%s", "onVpadnAdReceived");
    qn::Tracker::instance().message(kAdEvent, "receive vpon");
    view()->add_subview(ad_view);
}

void QNBaseClientViewController::banner_did_fail_to_receive_ad(ads::VponBanner&, const std::string&) {
    Debug::instance().message(1, "%s", "onVpadnAdFailed");
    retry_later();
}

void QNBaseClientViewController::banner_will_present_screen(ads::VponBanner&) {
    opened(qn::link::kOpenVpon, "open vpon");
}

void QNBaseClientViewController::banner_will_leave_application(ads::VponBanner&) {
    opened(qn::link::kOpenVpon, "open vpon");
}

void QNBaseClientViewController::retry_later() {
    // No retry once deactivated, and at most one pending: a second failure while one waits adds
    // none.
    if (!activated_ || retry_) return;
    const std::weak_ptr<QNBaseClientViewController> weak = weak_from_this();
    // 0.5 s becomes 500,000,000 ns. The task holds only a weak pointer, so a controller destroyed
    // before it runs is left alone.
    retry_ = qn::platform::main_queue().post_after(static_cast<std::uint64_t>(kRetrySeconds * 1e9), [weak] {
        const auto self = weak.lock();
        if (!self) return;
        // retry_ is cleared before init_banner, whose uninit steps call cancel_retry; otherwise
        // they would cancel the id of this very task.
        self->retry_.reset();
        logging_exceptions([&] { self->init_banner(); });
    });
}

void QNBaseClientViewController::cancel_retry() {
    if (retry_) qn::platform::main_queue().cancel(*retry_);
    retry_.reset();
}

void QNBaseClientViewController::opened(const char* command, const char* event) {
    // Nothing shown here clears opened_banner_, so it stays true for the rest of the controller's
    // life.
    opened_banner_ = true;
    // The server command goes out through QNClient before the analytics event is sent.
    qn::QNClient::instance().notify_server_command(command);
    qn::Tracker::instance().message(kAdEvent, event);
}
