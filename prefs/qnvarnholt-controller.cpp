/*
 * Builds the preference pane the Settings app creates by class name. Its rows are loaded once from
 * the bundle's "settings" list, read through getValueForSpecifier, and their actions are bound by
 * selector name in the constructor. Each appearance reloads the shared preferences and puts an ad
 * banner at the foot of the wrapper view. A failed load retries after a delay, and disappearing or
 * destruction removes the banner and any pending retry.
 */
#include "prefs/qnvarnholt-controller.h"

#include "qn/core/device.h"
#include "qn/platform/clock.h"
#include "qn/platform/property_list.h"
#include "qn/platform/services.h"
#include "qn/platform/ui/class_registry.h"
#include "tweak/interface/preferences.h"

#include <typeinfo>

namespace {

namespace ads = qn::platform::ads;
namespace ui = qn::platform::ui;
using qn::platform::preferences_pane::UIViewControllerWrapperView;

// Configuration of the product's accounts; none of them is real.
const std::string k_url_facebook = "https://www.facebook.com/qnvarnholt.example";
const std::string k_url_app_facebook = "fb://profile/100000000000000";
const std::string k_url_blog = "https://qnvarnholt.example/";
const std::string k_url_cydia_source = "cydia://sources/repo.qnvarnholt.example";

// The pane's two ad units of the first network, for odd and for even
// seconds; made-up placeholders no network knows.
constexpr const char* kAdmobUnits[2] = {"ca-app-pub-0000000000000000/0000000p01",
                                        "ca-app-pub-0000000000000000/0000000p02"};
// The banner size on a pad; other devices use the network's standard size.
constexpr ads::AdSize kPadBanner{468, 60};
// Delay before a banner that got no ad is built again.
constexpr double kRetrySeconds = 3.0;

constexpr const char* kPreferenceFolder = "/var/mobile/Library/Preferences";

// The Settings app makes the pane by the class name of the bundle's Info.plist.
const bool registered = [] {
    // Runs during static initialisation, so the class is known by name before the Settings app
    // asks for it.
    qn::platform::ui::ClassRegistry::shared().add<QNVarnholtController>("QNVarnholtController");
    return true;
}();

} // namespace

QNVarnholtController::QNVarnholtController() {
    // Each selector name is bound to a member through a lambda capturing this, so the calls reach
    // this object.
    add_getter("getValueForSpecifier:", [this](const PSSpecifier& specifier) {
        return std::optional<qn::platform::plist::Value>(getValueForSpecifier(specifier));
    });
    add_setter("setValue:forSpecifier:",
               [this](const qn::platform::plist::Value& value, const PSSpecifier& specifier) {
                   setValueForSpecifier(value, specifier);
               });
    add_action("followOnFacebook:", [this](const PSSpecifier&) { followOnFacebook(); });
    add_action("visitWebSite:", [this](const PSSpecifier&) { visitWebSite(); });
    add_action("addCydiaSource:", [this](const PSSpecifier&) { addCydiaSource(); });
    add_action("restore:", [this](const PSSpecifier&) { restore(); });
}

QNVarnholtController::~QNVarnholtController() {
    removeAdmobBanner();
}

const std::vector<QNVarnholtController::PSSpecifier>& QNVarnholtController::specifiers() {
    // Loaded on the first call and reused afterwards.
    if (!rows_) rows_ = loadSpecifiersFromPlistName("settings", *this);
    return *rows_;
}

std::string QNVarnholtController::getValueForSpecifier(const PSSpecifier& specifier) const {
    const std::string key = specifier.text("key");
    // Both values are compile-time constants of the class.
    if (key == "KeyVersion") return kVersion;
    if (key == "KeyPreferenceVersion") return kPreferenceVersion;
    return "EMPTY";
}

void QNVarnholtController::setValueForSpecifier(const qn::platform::plist::Value&, const PSSpecifier&) {}

void QNVarnholtController::viewDidAppear(bool animated) {
    PSListController::viewDidAppear(animated);
    // Reloads the shared preferences before the banner is set up.
    app_preference().reload();
    initAdmobBanner();
}

void QNVarnholtController::viewWillDisappear(bool animated) {
    PSListController::viewWillDisappear(animated);
    removeAdmobBanner();
}

void QNVarnholtController::followOnFacebook() {
    // Without the social network's app the web page serves.
    if (qn::core::Device::can_open_url(k_url_app_facebook)) {
        qn::core::Device::open_url(k_url_app_facebook);
    } else {
        qn::core::Device::open_url(k_url_facebook);
    }
}

void QNVarnholtController::visitWebSite() {
    qn::core::Device::open_url(k_url_blog);
}

void QNVarnholtController::addCydiaSource() {
    qn::core::Device::open_url(k_url_cydia_source);
}

void QNVarnholtController::restore() {
    // Resets the shared preferences before the rows reload, so they read the reset values.
    app_preference().reset(true);
    // The switch rows show the file's values again.
    if (view_loaded()) reload_specifiers();
}

QNVarnholtController::Dictionary QNVarnholtController::initDictionaryWithFile(std::string& file, bool) {
    // "/tmp/x" becomes "/tmp/x.plist"; "com.a" becomes
    // "/var/mobile/Library/Preferences/com.a.plist".
    if (!file.empty() && file.front() == '/') {
        file += ".plist";
    } else {
        file = std::string(kPreferenceFolder) + "/" + file + ".plist";
    }
    const auto content = qn::platform::plist::read_file(file);
    const auto* dictionary = content ? content->get_if<Dictionary>() : nullptr;
    // An unreadable file, or one whose root is not a dictionary, gives an empty dictionary.
    return dictionary ? *dictionary : Dictionary();
}

void QNVarnholtController::initAdmobBanner() {
    // Elsewhere than in the Settings app's wrapper there is no foot to hold a banner.
    ui::View* wrapper = view()->superview();
    // typeid compares exact dynamic types, so a subclass of the wrapper view is refused too.
    if (!wrapper || typeid(*wrapper) != typeid(UIViewControllerWrapperView)) return;
    // Removing first also cancels a pending retry, so two banners never coexist.
    if (admob_banner_) removeAdmobBanner();
    const ads::AdSize size = qn::core::Device::is_pad() ? kPadBanner : ads::kStandardBanner;
    admob_banner_ = qn::platform::admob_client().make_banner(size);
    // The wall clock's second picks a unit: even seconds use the second entry, odd ones the first.
    admob_banner_->set_ad_unit_id(kAdmobUnits[qn::platform::clock().wall_time().seconds % 2 == 0 ? 1 : 0]);
    admob_banner_->set_delegate(this);
    admob_banner_->set_root_view_controller(this);
    admob_banner_->load_request({{"Simulator"}});
    // Sits on the wrapper's bottom edge: a 60-point banner in a 1024-point wrapper gets y = 964.
    admob_banner_->set_frame({0, wrapper->bounds().height - size.height, size.width, size.height});
    // A flexible top margin keeps the banner at the foot when the wrapper resizes.
    admob_banner_->set_autoresizing_mask(ui::autoresizing::flexible_top_margin);
    wrapper->add_subview(admob_banner_);
}

void QNVarnholtController::removeAdmobBanner() {
    // Cancelled first, so a queued retry cannot rebuild the banner after the pane is gone.
    retries_.cancel_all();
    if (!admob_banner_) return;
    admob_banner_->remove_from_superview();
    // The banner's delegate and root controller are cleared so it no longer points back at this
    // controller.
    admob_banner_->set_delegate(nullptr);
    admob_banner_->set_root_view_controller(nullptr);
    admob_banner_.reset();
}

void QNVarnholtController::banner_did_receive_ad(ads::AdmobBannerView&) {}

void QNVarnholtController::banner_did_fail_to_receive_ad(ads::AdmobBannerView&, const std::string&) {
    // The retry calls initAdmobBanner, which replaces the failed banner with a new one.
    retries_.after(kRetrySeconds, [this] { initAdmobBanner(); });
}

void QNVarnholtController::banner_will_present_screen(ads::AdmobBannerView&) {}

void QNVarnholtController::banner_will_leave_application(ads::AdmobBannerView&) {}
