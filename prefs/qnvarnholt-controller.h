#pragma once

#include "qn/platform/preferences_pane/list_controller.h"

#include <optional>
#include <string>
#include <vector>

// The system's pane in the Settings app: the version rows, links to the
// social-network page, the web site and the package source, and a restore
// row that puts the shared preference file back to its defaults. Each
// appearance completes and rewrites the preference file.
class QNVarnholtController : public qn::platform::preferences_pane::PSListController {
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

private:
    std::optional<std::vector<PSSpecifier>> rows_;
};
