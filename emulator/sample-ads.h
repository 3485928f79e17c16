#pragma once

#include "qn/platform/ads/admob.h"
#include "qn/platform/ads/vpon.h"

#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace qn::emulator {

// A request as an advertising network would have received it.
struct AdRequest {
    std::string identifier;
    platform::ads::AdSize size;
    std::vector<std::string> test_devices;
    bool filled = false;
};

// The emulated device's stand-in for one advertising network: it contacts
// nothing, fills each request or not by a seeded draw at its fill rate, and
// keeps every request. Any thread.
class SampleAdServer {
public:
    // A banner's answer arrives this long after its request.
    static constexpr double kAnswerSeconds = 0.3;

    SampleAdServer(std::string network, double fill_rate, std::uint64_t seed);

    const std::string& network() const { return network_; }
    // Whether the request fills; it is kept either way.
    bool serve(AdRequest request);
    std::vector<AdRequest> requests() const;

private:
    const std::string network_;
    const double fill_rate_;
    mutable std::mutex mutex_;
    std::mt19937_64 draws_;
    std::vector<AdRequest> requests_;
};

// The first network's client: banners that show a plainly drawn sample ad
// naming the network, and a sample full-screen ad, closed by a tap, when
// a shown banner is tapped.
class SampleAdmobNetwork final : public platform::ads::AdmobClient {
public:
    SampleAdmobNetwork(double fill_rate, std::uint64_t seed) : server_("admob", fill_rate, seed) {}
    std::shared_ptr<platform::ads::AdmobBannerView> make_banner(platform::ads::AdSize size) override;
    std::string sdk_version() override { return "sample-1.0"; }
    const SampleAdServer& server() const { return server_; }

private:
    SampleAdServer server_;
};

// The second network's client, alike.
class SampleVponNetwork final : public platform::ads::VponClient {
public:
    SampleVponNetwork(double fill_rate, std::uint64_t seed) : server_("vpon", fill_rate, seed) {}
    std::shared_ptr<platform::ads::VponBanner> make_banner(platform::ads::AdSize size) override;
    const SampleAdServer& server() const { return server_; }

private:
    SampleAdServer server_;
};

} // namespace qn::emulator
