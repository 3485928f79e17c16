#pragma once

#include "qn/platform/ads/admob.h"
#include "qn/platform/preferences_pane/list_controller.h"
#include "qn/platform/ui/timer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The system's pane in the Settings app: the version rows, links to the
// social-network page, the web site and the package source, and a restore
// row that puts the shared preference file back to its defaults. Each
// appearance completes and rewrites the preference file and shows a banner
// of the first ad network at the foot of the pane, asked again every 3 s
// while no ad comes.
class QNVarnholtController : public qn::platform::preferences_pane::PSListController,
                             public qn::platform::ads::AdmobBannerDelegate {
public:
    using PSSpecifier = qn::platform::preferences_pane::PSSpecifier;
    using Dictionary = qn::platform::plist::Dictionary;

    static constexpr const char* kVersion = "2.9.31";
    static constexpr const char* kPreferenceVersion = "1.0.5";

    QNVarnholtController();
    ~QNVarnholtController() override;

    const std::vector<PSSpecifier>& specifiers() override;
    // "KeyVersion" and "KeyPreferenceVersion" give the two versions, any
    // other key or none "EMPTY".
    std::string getValueForSpecifier(const PSSpecifier& specifier) const;
    // Rows store nothing through the pane.
    void setValueForSpecifier(const qn::platform::plist::Value& value, const PSSpecifier& specifier);

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The rows' actions.
    void followOnFacebook();
    void visitWebSite();
    void addCydiaSource();
    void restore();

    // A name beginning with "/" gains ".plist"; any other is taken as a file
    // of the user's preference folder. The path is written back into
    // `file`. The dictionary read from that path, empty when there is none;
    // `asMutable` is the framework's choice and a copy is the caller's
    // to change either way.
    static Dictionary initDictionaryWithFile(std::string& file, bool asMutable);

    // Only inside the Settings app's wrapper view: a new banner at the
    // foot of the wrapper, in place of the one shown.
    void initAdmobBanner();
    // Also drops a pending retry.
    void removeAdmobBanner();
    // The banner while one is shown.
    const std::shared_ptr<qn::platform::ads::AdmobBannerView>& AdmobBanner() const { return admob_banner_; }

    void banner_did_receive_ad(qn::platform::ads::AdmobBannerView& banner) override;
    void banner_did_fail_to_receive_ad(qn::platform::ads::AdmobBannerView& banner, const std::string& error) override;
    void banner_will_present_screen(qn::platform::ads::AdmobBannerView& banner) override;
    void banner_will_leave_application(qn::platform::ads::AdmobBannerView& banner) override;

private:
    std::optional<std::vector<PSSpecifier>> rows_;
    std::shared_ptr<qn::platform::ads::AdmobBannerView> admob_banner_;
    qn::platform::ui::DelayedCalls retries_;
};
