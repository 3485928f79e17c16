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

class AdmobBannerView;

// Told, on the main queue, what became of a banner of the first network.
class AdmobBannerDelegate {
public:
    virtual ~AdmobBannerDelegate() = default;
    virtual void banner_did_receive_ad(AdmobBannerView& banner) = 0;
    virtual void banner_did_fail_to_receive_ad(AdmobBannerView& banner, const std::string& error) = 0;
    virtual void banner_will_present_screen(AdmobBannerView& banner) = 0;
    virtual void banner_will_leave_application(AdmobBannerView& banner) = 0;
};

struct AdmobRequest {
    std::vector<std::string> test_devices;
};

// The first network's banner: a view of its ad size that loads ads for its
// ad unit and shows them. The delegate and root view controller are not
// kept alive by the banner. Main thread only.
class AdmobBannerView : public ui::View {
public:
    explicit AdmobBannerView(AdSize size) : View({0, 0, size.width, size.height}) {}

    const std::string& ad_unit_id() const { return ad_unit_id_; }
    void set_ad_unit_id(std::string id) { ad_unit_id_ = std::move(id); }
    AdmobBannerDelegate* delegate() const { return delegate_; }
    void set_delegate(AdmobBannerDelegate* delegate) { delegate_ = delegate; }
    // Presents the full-screen ad of an opened banner.
    ui::ViewController* root_view_controller() const { return root_; }
    void set_root_view_controller(ui::ViewController* controller) { root_ = controller; }

    virtual void load_request(const AdmobRequest& request) = 0;

private:
    std::string ad_unit_id_;
    AdmobBannerDelegate* delegate_ = nullptr;
    ui::ViewController* root_ = nullptr;
};

// The first network's client library.
class AdmobClient {
public:
    virtual ~AdmobClient() = default;
    virtual std::shared_ptr<AdmobBannerView> make_banner(AdSize size) = 0;
    virtual std::string sdk_version() = 0;
};

} // namespace qn::platform::ads
