/*
 * Runs the banner rotation. start fills the rotation list and schedules a first pick. nextADBanner
 * clears any shown banner and builds one for the picked network. The networks' callbacks then
 * either attach the received ad view to the controller's view, or count a failure and schedule
 * another pick. Every scheduled pick goes through pending_pick_, which removeAllBanner cancels, so
 * stop and the destructor leave no pick pending. The injected time source decides both which entry
 * is picked and which admob unit is asked for.
 */
#include "tweak/interface/ad-banner-view-controller.h"

#include "qn/fundamental/debug.h"
#include "qn/platform/clock.h"
#include "qn/platform/services.h"
#include "tweak/interface/ad-configuration.h"

namespace {

namespace ads = qn::platform::ads;
namespace ui = qn::platform::ui;
using qn::fundamental::Debug;

// Ten admob entries against at most one vpon entry, so with both networks enabled and nothing
// failed, a pick by the time lands on admob ten times in eleven.
constexpr int kAdmobEntries = 10;
constexpr double kFirstPickSeconds = 0.1;
// Delay before the next pick after a failure; the first pick and the fallback for an unknown entry
// type wait kFirstPickSeconds instead.
constexpr double kRetrySeconds = 0.5;

// The remainder of the time by n, never negative: the time's 32 bits turn
// negative in 2038.
std::size_t time_modulo(std::int32_t time, std::size_t n) {
    // Widened to 64 bits so the signed remainder keeps its sign: time -5 with n 11 gives -5, which
    // the next line lifts to 6.
    const auto remainder = static_cast<std::int64_t>(time) % static_cast<std::int64_t>(n);
    return static_cast<std::size_t>(remainder < 0 ? remainder + static_cast<std::int64_t>(n) : remainder);
}

} // namespace

// Narrows the wall clock's seconds to 32 bits; time_modulo accepts the negative values this can
// give.
std::int32_t ADBannerViewController::system_time() {
    return static_cast<std::int32_t>(qn::platform::clock().wall_time().seconds);
}

// The view starts at the standard banner size and clips, so an ad view added to it later does not
// draw past its bounds.
ADBannerViewController::ADBannerViewController(Reporter report, TimeSource now)
    : report_(std::move(report)), now_(std::move(now)) {
    auto view = std::make_shared<ui::View>(ui::Rect{0, 0, ads::kStandardBanner.width, ads::kStandardBanner.height});
    view->set_clips_to_bounds(true);
    set_view(std::move(view));
}

ADBannerViewController::~ADBannerViewController() {
    // Cancels pending picks and clears the banners' delegate and root controller pointers, which
    // point at this object.
    removeAllBanner();
}

void ADBannerViewController::start() {
    // Entries are appended, so each call to start adds another ten admob entries and one vpon
    // entry. The disable flags are read only here, so they must be set before start.
    if (!disable_admob_) infos_.insert(infos_.end(), kAdmobEntries, ADBannerInfo(BannerTypeAdmob));
    if (!disable_vpon_) infos_.emplace_back(BannerTypeVpon);
    pending_pick_.after(kFirstPickSeconds, [this] { nextADBanner(); });
}

void ADBannerViewController::stop() {
    removeAllBanner();
}

void ADBannerViewController::setBigBanner(bool big) {
    if (big == big_banner_) return;
    const ui::Rect frame = view()->frame();
    view()->set_frame({frame.x, frame.y, ads::kLargeBanner.width, ads::kLargeBanner.height});
    big_banner_ = big;
}

void ADBannerViewController::nextADBanner() {
    // With an empty list (both networks disabled, or start not yet called) nothing is shown and no
    // retry is scheduled.
    if (infos_.empty()) return;
    removeAllBanner();
    std::size_t index = 0;
    // With one entry, that entry is always picked, failed or not. Otherwise the time picks an
    // entry, and the walk steps back to the nearest earlier entry without failures, stopping at
    // entry 0 whatever its count. With eleven entries, time 1000 gives 1000 % 11 = 10, the vpon
    // entry; if vpon has failed, entry 9 (admob) is taken.
    if (infos_.size() >= 2) {
        index = time_modulo(now_(), infos_.size());
        while (index > 0 && infos_[index].fails > 0) --index;
    }
    switch (infos_[index].type) {
    case BannerTypeVpon: initVponBanner(); break;
    case BannerTypeAdmob: initAdmobBanner(); break;
    // An entry of no known type waits and picks again.
    default: pending_pick_.after(kFirstPickSeconds, [this] { nextADBanner(); }); break;
    }
}

// In the view's own points, keeping its top left: an owner's scale transform
// keeps the banner inside its slot.
void ADBannerViewController::fitToSize(double width, double height) {
    const ui::Rect frame = view()->frame();
    // Only the size of the frame read back after the bounds change is kept; the origin is restored
    // from before.
    view()->set_bounds({0, 0, width, height});
    const ui::Rect sized = view()->frame();
    view()->set_frame({frame.x, frame.y, sized.width, sized.height});
}

void ADBannerViewController::scaleToSlot(const ui::Rect& slot) {
    const ui::Rect own = view()->bounds();
    // Maps the view's own bounds onto the slot: bounds of 320 by 50 into a 260 by 40 slot give a
    // scale of 0.8125 by 0.8.
    view()->set_transform(ui::Transform::scale(slot.width / own.width, slot.height / own.height));
    view()->set_frame(slot);
}

void ADBannerViewController::addFail(BannerType type) {
    // Counts against every entry of the network, so after one admob failure all ten admob entries
    // are passed over by the backward walk in nextADBanner.
    for (ADBannerInfo& info : infos_) {
        if (info.type == type) ++info.fails;
    }
}

ads::AdSize ADBannerViewController::banner_size() const {
    return big_banner_ ? ads::kLargeBanner : ads::kStandardBanner;
}

void ADBannerViewController::initAdmobBanner() {
    using qn::ads_configuration::kAdmobSafetyUnits;
    using qn::ads_configuration::kAdmobUnits;
    const std::int32_t time = now_();
    // The safety flag picks from the eight units, otherwise from the two; time 1000 gives entry
    // 1000 % 8 = 0 or 1000 % 2 = 0.
    const char* unit = is_safety_ ? kAdmobSafetyUnits[time_modulo(time, kAdmobSafetyUnits.size())]
                                  : kAdmobUnits[time_modulo(time, kAdmobUnits.size())];
    const ads::AdSize size = banner_size();
    ads::AdmobClient& client = qn::platform::admob_client();
    auto banner = client.make_banner(size);
    banner->set_delegate(this);
    banner->set_root_view_controller(this);
    banner->set_ad_unit_id(unit);
    Debug::instance().message(3, "admob version %s", client.sdk_version().c_str());
    banner->load_request({.test_devices = {"Simulator"}});
    admob_banner_ = std::move(banner);
    // The controller's view takes the requested ad size and keeps its top left.
    fitToSize(size.width, size.height);
}

void ADBannerViewController::removeAdmobBanner() {
    if (!admob_banner_) return;
    // The banner is taken out of the view first; then its pointers back to this controller are
    // cleared before it is released.
    admob_banner_->remove_from_superview();
    admob_banner_->set_delegate(nullptr);
    admob_banner_->set_root_view_controller(nullptr);
    admob_banner_.reset();
}

void ADBannerViewController::initVponBanner() {
    const ads::AdSize size = banner_size();
    auto banner = qn::platform::vpon_client().make_banner(size);
    banner->set_banner_id(qn::ads_configuration::kVponBannerId);
    banner->set_delegate(this);
    banner->set_platform("TW");
    banner->set_root_view_controller(this);
    banner->set_uses_location(false);
    banner->set_auto_refresh(true);
    banner->start_fetching({qn::ads_configuration::kVponTestDevice});
    vpon_banner_ = std::move(banner);
    fitToSize(size.width, size.height);
}

void ADBannerViewController::removeVponBanner() {
    if (!vpon_banner_) return;
    // The view that sits in this controller's view is the banner's ad view, added in
    // banner_did_receive_ad, so that is what is removed. A banner with no ad view yet has nothing
    // to remove.
    if (const ui::View::Ref shown = vpon_banner_->ad_view()) shown->remove_from_superview();
    vpon_banner_->set_delegate(nullptr);
    vpon_banner_->set_root_view_controller(nullptr);
    vpon_banner_.reset();
}

void ADBannerViewController::removeAllBanner() {
    // Pending picks go first, so no scheduled nextADBanner is left behind.
    pending_pick_.cancel_all();
    removeAdmobBanner();
    removeVponBanner();
}

void ADBannerViewController::failed(BannerType type, const std::string& error) {
    Debug::instance().message(3, "%s", error.c_str());
    addFail(type);
    // Each failure schedules a pick. The first pick to fire cancels any other pending pick through
    // removeAllBanner.
    pending_pick_.after(kRetrySeconds, [this] { nextADBanner(); });
}

void ADBannerViewController::opened(const char* message) {
    // Without a delegate, an open is neither reported nor passed on.
    if (!delegate_) return;
    report(message);
    delegate_->onADBannerOpen();
}

void ADBannerViewController::report(const char* message) const {
    if (report_) report_(message);
}

void ADBannerViewController::banner_did_receive_ad(ads::AdmobBannerView& banner) {
    // The admob banner view itself is the ad, shared with admob_banner_.
    report("receive admob");
    view()->add_subview(banner.shared_from_this());
}

void ADBannerViewController::banner_did_fail_to_receive_ad(ads::AdmobBannerView&, const std::string& error) {
    failed(BannerTypeAdmob, error);
}

void ADBannerViewController::banner_will_present_screen(ads::AdmobBannerView&) {
    opened("open admob");
}

void ADBannerViewController::banner_will_leave_application(ads::AdmobBannerView&) {
    opened("open admob");
}

void ADBannerViewController::banner_did_receive_ad(ads::VponBanner&, const ui::View::Ref& ad_view) {
    report("receive vpon");
    view()->add_subview(ad_view);
}

void ADBannerViewController::banner_did_fail_to_receive_ad(ads::VponBanner&, const std::string& error) {
    failed(BannerTypeVpon, error);
}

void ADBannerViewController::banner_will_present_screen(ads::VponBanner&) {
    opened("open vpon");
}

void ADBannerViewController::banner_will_leave_application(ads::VponBanner&) {
    opened("open vpon");
}
