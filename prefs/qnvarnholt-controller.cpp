#include "prefs/qnvarnholt-controller.h"

#include "qn/core/device.h"
#include "qn/platform/property_list.h"
#include "qn/platform/ui/class_registry.h"
#include "tweak/interface/preferences.h"

namespace {

// Configuration of the product's accounts; none of them is real.
const std::string k_url_facebook = "https://www.facebook.com/qnvarnholt.example";
const std::string k_url_app_facebook = "fb://profile/100000000000000";
const std::string k_url_blog = "https://qnvarnholt.example/";
const std::string k_url_cydia_source = "cydia://sources/repo.qnvarnholt.example";

constexpr const char* kPreferenceFolder = "/var/mobile/Library/Preferences";

// The Settings app makes the pane by the class name of the bundle's Info.plist.
const bool registered = [] {
    qn::platform::ui::ClassRegistry::shared().add<QNVarnholtController>("QNVarnholtController");
    return true;
}();

} // namespace

QNVarnholtController::QNVarnholtController() {
    add_getter("getValueForSpecifier:", [this](const PSSpecifier& specifier) {
        return std::optional<qn::platform::plist::Value>(getValueForSpecifier(specifier));
    });
    add_action("followOnFacebook:", [this](const PSSpecifier&) { followOnFacebook(); });
    add_action("visitWebSite:", [this](const PSSpecifier&) { visitWebSite(); });
    add_action("addCydiaSource:", [this](const PSSpecifier&) { addCydiaSource(); });
    add_action("restore:", [this](const PSSpecifier&) { restore(); });
}

QNVarnholtController::~QNVarnholtController() = default;

const std::vector<QNVarnholtController::PSSpecifier>& QNVarnholtController::specifiers() {
    if (!rows_) rows_ = loadSpecifiersFromPlistName("settings", *this);
    return *rows_;
}

std::string QNVarnholtController::getValueForSpecifier(const PSSpecifier& specifier) const {
    const std::string key = specifier.text("key");
    if (key == "KeyVersion") return kVersion;
    if (key == "KeyPreferenceVersion") return kPreferenceVersion;
    return "EMPTY";
}

void QNVarnholtController::viewDidAppear(bool animated) {
    PSListController::viewDidAppear(animated);
    app_preference().reload();
}

void QNVarnholtController::viewWillDisappear(bool animated) {
    PSListController::viewWillDisappear(animated);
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
    app_preference().reset(true);
    // The switch rows show the file's values again.
    if (view_loaded()) reload_specifiers();
}

QNVarnholtController::Dictionary QNVarnholtController::initDictionaryWithFile(std::string& file, bool) {
    if (!file.empty() && file.front() == '/') {
        file += ".plist";
    } else {
        file = std::string(kPreferenceFolder) + "/" + file + ".plist";
    }
    const auto content = qn::platform::plist::read_file(file);
    const auto* dictionary = content ? content->get_if<Dictionary>() : nullptr;
    return dictionary ? *dictionary : Dictionary();
}
