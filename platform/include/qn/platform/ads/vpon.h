#pragma once

#include "qn/platform/ads/ad_size.h"
#include "qn/platform/ui/view.h"

#include <memory>
#include <string>
#include <vector>

namespace qn::platform::ui {
class ViewController;
}

namespace qn::platform::ads {

class VponBanner;

// Told, on the main queue, what became of a banner of the second network.
class VponBannerDelegate {
public:
    virtual ~VponBannerDelegate() = default;
    // `ad_view` shows the ad: the banner's own view.
    virtual void banner_did_receive_ad(VponBanner& banner, const ui::View::Ref& ad_view) = 0;
    virtual void banner_did_fail_to_receive_ad(VponBanner& banner, const std::string& error) = 0;
    virtual void banner_will_present_screen(VponBanner& banner) = 0;
    virtual void banner_will_leave_application(VponBanner& banner) = 0;
};

// The second network's banner: an object that fetches ads for its banner
// identifier into a view of its own. The delegate and root view controller
// are not kept alive by the banner. Main thread only.
class VponBanner {
public:
    explicit VponBanner(AdSize size) : size_(size) {}
    virtual ~VponBanner() = default;
    VponBanner(const VponBanner&) = delete;
    VponBanner& operator=(const VponBanner&) = delete;

    AdSize size() const { return size_; }
    const std::string& banner_id() const { return banner_id_; }
    void set_banner_id(std::string id) { banner_id_ = std::move(id); }
    VponBannerDelegate* delegate() const { return delegate_; }
    void set_delegate(VponBannerDelegate* delegate) { delegate_ = delegate; }
    // The region code of the network's service.
    const std::string& platform() const { return platform_; }
    void set_platform(std::string platform) { platform_ = std::move(platform); }
    ui::ViewController* root_view_controller() const { return root_; }
    void set_root_view_controller(ui::ViewController* controller) { root_ = controller; }
    bool uses_location() const { return location_; }
    void set_uses_location(bool uses) { location_ = uses; }
    bool auto_refresh() const { return auto_refresh_; }
    void set_auto_refresh(bool refresh) { auto_refresh_ = refresh; }

    virtual void start_fetching(const std::vector<std::string>& test_identifiers) = 0;
    virtual ui::View::Ref ad_view() = 0;

private:
    const AdSize size_;
    std::string banner_id_;
    VponBannerDelegate* delegate_ = nullptr;
    std::string platform_;
    ui::ViewController* root_ = nullptr;
    bool location_ = true;
    bool auto_refresh_ = false;
};

// The second network's client library.
class VponClient {
public:
    virtual ~VponClient() = default;
    virtual std::shared_ptr<VponBanner> make_banner(AdSize size) = 0;
};

} // namespace qn::platform::ads
