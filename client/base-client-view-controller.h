#pragma once

#include "qn/platform/ads/admob.h"
#include "qn/platform/ads/vpon.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/ui/view_controller.h"
#include "qn/platform/ui/window.h"

#include <memory>
#include <optional>

// A banner over the running game: a full-screen, otherwise clear window
// just below the alert level holding one 320 x 50 banner at the bottom.
// It reports the banner's events to the analytics and tells the tweak
// library when the user opens an ad. A failed ad is asked again every
// 0.5 s while the window is up. Main thread only.
class QNBaseClientViewController : public qn::platform::ui::ViewController,
                                   public qn::platform::ads::AdmobBannerDelegate,
                                   public qn::platform::ads::VponBannerDelegate,
                                   public std::enable_shared_from_this<QNBaseClientViewController> {
public:
    QNBaseClientViewController();
    ~QNBaseClientViewController() override;

    bool activated() const { return activated_; }
    bool opened_banner() const { return opened_banner_; }
    bool use_vpon() const { return use_vpon_; }
    void set_use_vpon(bool use) { use_vpon_ = use; }
    bool use_admob() const { return use_admob_; }
    void set_use_admob(bool use) { use_admob_ = use; }
    const std::shared_ptr<qn::platform::ui::Window>& window() const { return window_; }
    const std::shared_ptr<qn::platform::ads::AdmobBannerView>& admob_banner() const { return admob_banner_; }
    const std::shared_ptr<qn::platform::ads::VponBanner>& vpon_banner() const { return vpon_banner_; }
    // The status bar is hidden while this controller is in front.
    bool prefers_status_bar_hidden() const { return true; }

    void activate();
    void deactivate();
    void init_banner();
    void uninit_banner();
    void init_admob();
    void uninit_admob();
    void init_vpon();
    void uninit_vpon();

    // The networks' events.
    void banner_did_receive_ad(qn::platform::ads::AdmobBannerView& banner) override;
    void banner_did_fail_to_receive_ad(qn::platform::ads::AdmobBannerView& banner, const std::string& error) override;
    void banner_will_present_screen(qn::platform::ads::AdmobBannerView& banner) override;
    void banner_will_leave_application(qn::platform::ads::AdmobBannerView& banner) override;
    void banner_did_receive_ad(qn::platform::ads::VponBanner& banner, const qn::platform::ui::View::Ref& ad_view) override;
    void banner_did_fail_to_receive_ad(qn::platform::ads::VponBanner& banner, const std::string& error) override;
    void banner_will_present_screen(qn::platform::ads::VponBanner& banner) override;
    void banner_will_leave_application(qn::platform::ads::VponBanner& banner) override;

private:
    void retry_later();
    void cancel_retry();
    void opened(const char* command, const char* event);
    // The banner's place: centred at the foot of the view.
    qn::platform::ui::Rect banner_frame() const;

    bool activated_ = false;
    bool opened_banner_ = false;
    bool use_vpon_ = false;
    bool use_admob_ = false;
    std::shared_ptr<qn::platform::ui::Window> window_;
    std::shared_ptr<qn::platform::ads::AdmobBannerView> admob_banner_;
    std::shared_ptr<qn::platform::ads::VponBanner> vpon_banner_;
    std::optional<qn::platform::TaskId> retry_;
};
