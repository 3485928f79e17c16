#pragma once

#include "qn/platform/ads/admob.h"
#include "qn/platform/ads/vpon.h"

namespace qn::platform::linux_host {

// This host reaches no advertising network: every request fails.
class HostAdmobClient final : public ads::AdmobClient {
public:
    std::shared_ptr<ads::AdmobBannerView> make_banner(ads::AdSize size) override;
    std::string sdk_version() override;
};

class HostVponClient final : public ads::VponClient {
public:
    std::shared_ptr<ads::VponBanner> make_banner(ads::AdSize size) override;
};

} // namespace qn::platform::linux_host
