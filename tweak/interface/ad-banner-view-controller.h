#pragma once

#include "qn/platform/ads/admob.h"
#include "qn/platform/ads/vpon.h"
#include "qn/platform/ui/timer.h"
#include "qn/platform/ui/view_controller.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum BannerType : std::int32_t {
    BannerTypeAdmob = 0,
    BannerTypeVpon = 1,
};

// One entry of the rotation: a network and the failures counted against it.
struct ADBannerInfo {
    explicit ADBannerInfo(BannerType banner_type) : type(banner_type) {}

    BannerType type;
    std::int64_t fails = 0;
};

// Told when the user opens the ad of a banner.
class ADBannerViewControllerDelegate {
public:
    virtual ~ADBannerViewControllerDelegate() = default;
    virtual void onADBannerOpen() = 0;
};

// The overlay's advertising banner: shows one banner of one of the two
// networks, picked by the time from a rotation list, and moves on to
// another pick half a second after each failure, preferring entries that
// have not failed. Received and opened banners ("receive admob", "open
// vpon"...) go to the reporter its maker gives. Main thread only.
class ADBannerViewController : public qn::platform::ui::ViewController,
                               public qn::platform::ads::AdmobBannerDelegate,
                               public qn::platform::ads::VponBannerDelegate {
public:
    // Whole seconds since 1970.
    using TimeSource = std::function<std::int32_t()>;
    // Told of each banner received or opened; none reports nothing.
    using Reporter = std::function<void(const std::string& message)>;

    static std::int32_t system_time();

    explicit ADBannerViewController(Reporter report = {}, TimeSource now = &system_time);
    ~ADBannerViewController() override;

    void start();
    void stop();
    // One pick from the rotation list.
    void nextADBanner();
    void fitToSize(double width, double height);
    // Scales the view to fill `slot`, its frame in its superview.
    void scaleToSlot(const qn::platform::ui::Rect& slot);
    void addFail(BannerType type);
    void initAdmobBanner();
    void removeAdmobBanner();
    void initVponBanner();
    void removeVponBanner();
    void removeAllBanner();

    const std::vector<ADBannerInfo>& infos() const { return infos_; }
    bool bigBanner() const { return big_banner_; }
    void setBigBanner(bool big);
    bool isSafety() const { return is_safety_; }
    void setIsSafety(bool safety) { is_safety_ = safety; }
    bool disableAdmob() const { return disable_admob_; }
    void setDisableAdmob(bool disable) { disable_admob_ = disable; }
    bool disableVpon() const { return disable_vpon_; }
    void setDisableVpon(bool disable) { disable_vpon_ = disable; }
    // Not kept alive by the controller.
    ADBannerViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(ADBannerViewControllerDelegate* delegate) { delegate_ = delegate; }
    const std::shared_ptr<qn::platform::ads::AdmobBannerView>& AdmobBanner() const { return admob_banner_; }
    const std::shared_ptr<qn::platform::ads::VponBanner>& VponBanner() const { return vpon_banner_; }

    // The networks' callbacks.
    void banner_did_receive_ad(qn::platform::ads::AdmobBannerView& banner) override;
    void banner_did_fail_to_receive_ad(qn::platform::ads::AdmobBannerView& banner, const std::string& error) override;
    void banner_will_present_screen(qn::platform::ads::AdmobBannerView& banner) override;
    void banner_will_leave_application(qn::platform::ads::AdmobBannerView& banner) override;
    void banner_did_receive_ad(qn::platform::ads::VponBanner& banner, const qn::platform::ui::View::Ref& ad_view) override;
    void banner_did_fail_to_receive_ad(qn::platform::ads::VponBanner& banner, const std::string& error) override;
    void banner_will_present_screen(qn::platform::ads::VponBanner& banner) override;
    void banner_will_leave_application(qn::platform::ads::VponBanner& banner) override;

private:
    qn::platform::ads::AdSize banner_size() const;
    void failed(BannerType type, const std::string& error);
    void opened(const char* message);
    void report(const char* message) const;

    Reporter report_;
    TimeSource now_;
    std::vector<ADBannerInfo> infos_;
    bool big_banner_ = false;
    bool is_safety_ = false;
    bool disable_admob_ = false;
    bool disable_vpon_ = false;
    ADBannerViewControllerDelegate* delegate_ = nullptr;
    std::shared_ptr<qn::platform::ads::AdmobBannerView> admob_banner_;
    std::shared_ptr<qn::platform::ads::VponBanner> vpon_banner_;
    qn::platform::ui::DelayedCalls pending_pick_;
};
