/*
 * Ad clients for a host with no advertising network: each banner they make accepts a request, then
 * reports from a task posted to the main queue that it failed to receive an ad. The task holds the
 * banner weakly, so a banner released before the task runs is never called back.
 */
#include "host_ad_clients.h"

#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"

namespace qn::platform::linux_host {
namespace {

constexpr const char* kNoNetwork = "no advertising network on this host";

class FailingAdmobBanner final : public ads::AdmobBannerView {
public:
    using AdmobBannerView::AdmobBannerView;
    void load_request(const ads::AdmobRequest&) override {
        // The banner is a View here, so shared_from_this yields a View pointer; the task keeps it
        // weakly and casts it back after locking.
        main_queue().post([banner = std::weak_ptr<View>(shared_from_this())] {
            const auto alive = std::static_pointer_cast<FailingAdmobBanner>(banner.lock());
            if (alive && alive->delegate()) alive->delegate()->banner_did_fail_to_receive_ad(*alive, kNoNetwork);
        });
    }
};

// Derives enable_shared_from_this itself so that start_fetching can hold the banner weakly in its
// posted task.
class FailingVponBanner final : public ads::VponBanner, public std::enable_shared_from_this<FailingVponBanner> {
public:
    // The view is blank and sized to the ad; ad_view() hands out this same one on every call.
    explicit FailingVponBanner(ads::AdSize size)
        : VponBanner(size), view_(std::make_shared<ui::View>(ui::Rect{0, 0, size.width, size.height})) {}
    void start_fetching(const std::vector<std::string>&) override {
        main_queue().post([banner = weak_from_this()] {
            const auto alive = banner.lock();
            if (alive && alive->delegate()) alive->delegate()->banner_did_fail_to_receive_ad(*alive, kNoNetwork);
        });
    }
    ui::View::Ref ad_view() override { return view_; }

private:
    ui::View::Ref view_;
};

} // namespace

std::shared_ptr<ads::AdmobBannerView> HostAdmobClient::make_banner(ads::AdSize size) {
    return std::make_shared<FailingAdmobBanner>(size);
}

std::string HostAdmobClient::sdk_version() {
    return "none";
}

std::shared_ptr<ads::VponBanner> HostVponClient::make_banner(ads::AdSize size) {
    return std::make_shared<FailingVponBanner>(size);
}

} // namespace qn::platform::linux_host
