#pragma once

#include "qn/platform/preferences_pane/specifier.h"
#include "qn/platform/ui/view_controller.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qn::platform::preferences_pane {

// The Settings app's base of a preference pane: a list of rows loaded from
// a property list of the pane's bundle. Title rows show what their "get"
// method answers, switch and segment rows read and write their "key" in
// the preference file their "defaults" names, button and link rows call
// their "action" method. Methods are looked up by name among those the
// pane added. Main thread only.
class PSListController : public ui::ViewController {
public:
    using Getter = std::function<std::optional<plist::Value>(const PSSpecifier&)>;
    using Setter = std::function<void(const plist::Value&, const PSSpecifier&)>;
    using Action = std::function<void(const PSSpecifier&)>;

    ~PSListController() override;

    // The pane's bundle, a device path; the Settings app sets it.
    const std::string& bundle_path() const { return bundle_path_; }
    void set_bundle_path(std::string path) { bundle_path_ = std::move(path); }

    // The rows shown; the base shows none.
    virtual const std::vector<PSSpecifier>& specifiers();
    // The "items" of NAME.plist in the bundle; empty when it is missing.
    // `target` is the pane whose methods the rows call.
    std::vector<PSSpecifier> loadSpecifiersFromPlistName(const std::string& name, PSListController& target);

    // The Settings app's calls as the pane comes and goes.
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);

    // A row's value: its getter's answer, else the value its key holds in
    // its preference file, else its "default".
    std::optional<plist::Value> value_for(const PSSpecifier& specifier);
    // A switch or segment row's value: to its "set" method, else into its
    // preference file.
    void set_preference_value(const plist::Value& value, const PSSpecifier& specifier);
    // Calls the method by name; false when the pane has none.
    bool perform(const std::string& name, const PSSpecifier& specifier);
    // Builds the rows again from specifiers().
    void reload_specifiers();

protected:
    void add_getter(std::string name, Getter getter);
    void add_setter(std::string name, Setter setter);
    void add_action(std::string name, Action action);
    ui::View::Ref load_view() override;
    void view_did_load() override { layout_rows(); }

private:
    void layout_rows();

    std::string bundle_path_;
    std::map<std::string, Getter> getters_;
    std::map<std::string, Setter> setters_;
    std::map<std::string, Action> actions_;
    PSListController* target_ = this;
};

// The view the Settings app hosts a pane's view in.
class UIViewControllerWrapperView final : public ui::View {
public:
    using View::View;
};

} // namespace qn::platform::preferences_pane
