/*
 * Stands in for two advertising networks. SampleAdServer decides each fill with a seeded draw
 * under a mutex and logs every request. Each banner owns a SampleServing, which asks the server at
 * once but delivers the answer only after kAnswerSeconds, through its DelayedCalls. A filled
 * banner shows a SampleAdView, and tapping it tells the banner's delegate, then opens a
 * SampleFullScreenAd above other windows until a tap hides it. The Admob banner is its own view,
 * while the Vpon banner hands a separate view to its delegate.
 */
#include "emulator/sample-ads.h"

#include "qn/platform/ui/label.h"
#include "qn/platform/ui/screen.h"
#include "qn/platform/ui/timer.h"
#include "qn/platform/ui/window.h"

#include <functional>

namespace qn::emulator {
namespace {

namespace ui = platform::ui;
namespace ads = platform::ads;

ui::Colour colour_of(const std::string& network) {
    // "admob" gets a pale blue, and any other network name a pale orange.
    return network == "admob" ? ui::Colour{0.80, 0.90, 1.00, 1} : ui::Colour{1.00, 0.88, 0.75, 1};
}

std::shared_ptr<ui::Label> centred_label(const ui::Rect& frame, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->set_text(text);
    label->set_alignment(platform::graphics::TextAlignment::center);
    // Flexible width and height keep the label sized to its parent when the parent resizes.
    label->set_autoresizing_mask(ui::autoresizing::flexible_width | ui::autoresizing::flexible_height);
    return label;
}

// The sample ad a banner shows: the network's name on its colour. A tap on
// it opens the ad.
class SampleAdView final : public ui::View {
public:
    SampleAdView(const ui::Rect& frame, const std::string& network, std::function<void()> opened)
        : View(frame), opened_(std::move(opened)) {
        set_background_colour(colour_of(network));
        set_border_width(1);
        add_subview(centred_label(bounds(), "Sample ad - " + network));
    }
    void touches_began(const ui::TouchList&, const ui::Event&) override {}
    void touches_ended(const ui::TouchList& touches, const ui::Event&) override {
        // The ad opens only when the first touch ends inside the view's bounds; lifting the finger
        // outside does nothing.
        if (!touches.empty() && ui::contains(bounds(), touches.front()->location_in(this))) opened_();
    }

private:
    std::function<void()> opened_;
};

// The full-screen ad of an opened banner, over everything; a tap closes it.
class SampleFullScreenAd final : public ui::Window {
public:
    explicit SampleFullScreenAd(const std::string& network) : Window(ui::main_screen_bounds()) {
        // The window sits 500 levels above alert windows, so it covers the rest of the screen.
        set_level(ui::window_level::alert + 500);
        set_background_colour(colour_of(network));
        const ui::Rect all = bounds();
        add_subview(centred_label({0, all.height / 2 - 40, all.width, 40}, "Sample full-screen ad - " + network));
        add_subview(centred_label({0, all.height / 2, all.width, 40}, "Tap to close"));
    }
    void touches_began(const ui::TouchList&, const ui::Event&) override {}
    // The window is only hidden; full_screen_ keeps it until the next show_full_screen replaces
    // it.
    void touches_ended(const ui::TouchList&, const ui::Event&) override { set_hidden(true); }
};

// What the two networks' banners share: the answer to a request after a
// while, and the sample ad they show once filled.
class SampleServing {
public:
    explicit SampleServing(SampleAdServer& server) : server_(server) {}

    // `answer` runs later on the main queue with whether the request filled.
    void request(AdRequest request, std::function<void(bool filled)> answer) {
        // The fill is decided and logged immediately; only the banner's answer waits.
        const bool filled = server_.serve(std::move(request));
        // A new request cancels any answer still pending, so only the latest request's answer
        // reaches the banner.
        calls_.cancel_all();
        calls_.after(SampleAdServer::kAnswerSeconds, [filled, answer = std::move(answer)] { answer(filled); });
    }
    std::string failure() const { return "no fill (sample " + server_.network() + " network)"; }
    std::shared_ptr<SampleAdView> ad_view(const ui::Rect& frame, std::function<void()> opened) const {
        return std::make_shared<SampleAdView>(frame, server_.network(), std::move(opened));
    }
    void show_full_screen() {
        // Replacing the pointer releases any earlier full-screen ad before the new one shows.
        full_screen_ = std::make_shared<SampleFullScreenAd>(server_.network());
        full_screen_->show();
    }

private:
    SampleAdServer& server_;
    ui::DelayedCalls calls_;
    std::shared_ptr<SampleFullScreenAd> full_screen_;
};

class SampleAdmobBanner final : public ads::AdmobBannerView {
public:
    SampleAdmobBanner(ads::AdSize size, SampleAdServer& server) : AdmobBannerView(size), serving_(server) {}

    void load_request(const ads::AdmobRequest& request) override {
        // The requested size comes from the banner's current bounds, not from the size it was
        // built with.
        const ads::AdSize size{bounds().width, bounds().height};
        serving_.request({ad_unit_id(), size, request.test_devices}, [this](bool filled) {
            if (!filled) {
                if (delegate()) delegate()->banner_did_fail_to_receive_ad(*this, serving_.failure());
                return;
            }
            // Earlier content is cleared, so a banner that fills again shows a single ad.
            remove_all_subviews();
            // A touch may keep the ad view a moment longer than the banner.
            add_subview(serving_.ad_view(bounds(), [banner = weak_from_this()] {
                // weak_from_this yields the base view type, so the lock result is cast back to
                // reach open.
                if (const auto alive = banner.lock()) static_cast<SampleAdmobBanner&>(*alive).open();
            }));
            if (delegate()) delegate()->banner_did_receive_ad(*this);
        });
    }

private:
    void open() {
        if (delegate()) delegate()->banner_will_present_screen(*this);
        serving_.show_full_screen();
    }

    SampleServing serving_;
};

// enable_shared_from_this is inherited here so the tap callback can hold a weak pointer to the
// banner.
class SampleVponBanner final : public ads::VponBanner, public std::enable_shared_from_this<SampleVponBanner> {
public:
    SampleVponBanner(ads::AdSize size, SampleAdServer& server)
        : VponBanner(size), serving_(server),
          view_(std::make_shared<ui::View>(ui::Rect{0, 0, size.width, size.height})) {}

    void start_fetching(const std::vector<std::string>& test_identifiers) override {
        serving_.request({banner_id(), size(), test_identifiers}, [this](bool filled) {
            if (!filled) {
                if (delegate()) delegate()->banner_did_fail_to_receive_ad(*this, serving_.failure());
                return;
            }
            view_->remove_all_subviews();
            view_->add_subview(serving_.ad_view(view_->bounds(), [banner = weak_from_this()] {
                if (const auto alive = banner.lock()) alive->open();
            }));
            if (delegate()) delegate()->banner_did_receive_ad(*this, view_);
        });
    }
    ui::View::Ref ad_view() override { return view_; }

private:
    void open() {
        if (delegate()) delegate()->banner_will_present_screen(*this);
        serving_.show_full_screen();
    }

    SampleServing serving_;
    ui::View::Ref view_;
};

} // namespace

// Seeding draws_ makes the same seed give the same sequence of fills.
SampleAdServer::SampleAdServer(std::string network, double fill_rate, std::uint64_t seed)
    : network_(std::move(network)), fill_rate_(fill_rate), draws_(seed) {}

bool SampleAdServer::serve(AdRequest request) {
    std::lock_guard lock(mutex_);
    // A draw in [0, 1) is compared with the rate: 0 never fills, 1 always fills, and 0.25 fills
    // about one request in four.
    request.filled = std::uniform_real_distribution<double>(0, 1)(draws_) < fill_rate_;
    requests_.push_back(std::move(request));
    // The result is read back from the stored copy, because request has been moved into the log.
    return requests_.back().filled;
}

std::vector<AdRequest> SampleAdServer::requests() const {
    std::lock_guard lock(mutex_);
    // A copy is returned under the lock, so callers can read it while other threads keep serving.
    return requests_;
}

std::shared_ptr<ads::AdmobBannerView> SampleAdmobNetwork::make_banner(ads::AdSize size) {
    // Every banner of a network refers to the network's single server, so all their requests land
    // in one log; the network must outlive its banners.
    return std::make_shared<SampleAdmobBanner>(size, server_);
}

std::shared_ptr<ads::VponBanner> SampleVponNetwork::make_banner(ads::AdSize size) {
    return std::make_shared<SampleVponBanner>(size, server_);
}

} // namespace qn::emulator
