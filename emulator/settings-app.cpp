/*
 * Plays the Settings app for a preference pane. open_pane finds the pane bundle, loads its
 * executable for the life of the process, and makes the pane from the class named by
 * NSPrincipalClass. It then shows the pane full screen inside a wrapper view, with windows routed
 * to the app's window server. back and the destructor undo this in reverse: disappear, hide,
 * release. Calling open_pane again while a pane is shown does nothing.
 */
#include "emulator/settings-app.h"

#include "qn/platform/bundle.h"
#include "qn/platform/device.h"
#include "qn/platform/device_files.h"
#include "qn/platform/property_list.h"
#include "qn/platform/services.h"
#include "qn/platform/ui/class_registry.h"

namespace qn::emulator {
namespace {

using platform::preferences_pane::PSListController;
using platform::preferences_pane::UIViewControllerWrapperView;

// A text of the bundle's Info.plist; empty when it is missing.
std::string info_text(const platform::Bundle& bundle, const char* key) {
    // Each step yields nothing when the one before failed, so a missing Info.plist, a file that is
    // not a dictionary, a missing key or a value that is not a string all give an empty text.
    const auto info = bundle.path_for_resource("Info.plist");
    const auto content = info ? platform::plist::read_file(*info) : std::nullopt;
    const auto* dictionary = content ? content->get_if<platform::plist::Dictionary>() : nullptr;
    const auto found = dictionary ? dictionary->find(key) : platform::plist::Dictionary::const_iterator();
    const auto* text = dictionary && found != dictionary->end() ? found->second.get_if<std::string>() : nullptr;
    return text ? *text : std::string();
}

} // namespace

void SettingsApp::install_pane(const std::filesystem::path& host_bundle) {
    install_files(host_bundle, kPaneBundle);
}

SettingsApp::~SettingsApp() {
    back();
}

bool SettingsApp::open_pane() {
    // A pane already shown is kept, and reported as success.
    if (pane_) return true;
    const auto bundle = platform::Bundle::at(kPaneBundle);
    if (!bundle) return false;
    // The Settings app keeps a bundle's code once loaded.
    const std::string executable = info_text(*bundle, "CFBundleExecutable");
    if (!executable.empty()) LoadedLibrary::open(bundle->path() + "/" + executable, LoadedLibrary::Lifetime::process);
    // An unknown class name, or a class that is not a PSListController, gives null, and then
    // nothing is shown.
    auto pane = std::dynamic_pointer_cast<PSListController>(
        platform::ui::ClassRegistry::shared().create(info_text(*bundle, "NSPrincipalClass")));
    if (!pane) return false;
    pane->set_bundle_path(bundle->path());

    // The services stay in scope to the end of the function, so windows created below go to
    // server_.
    const platform::ScopedServices app{platform::Services{.window_server = &server_}};
    const platform::Screen screen = platform::device().screen();
    const platform::ui::Rect bounds{0, 0, screen.width, screen.height};
    window_ = std::make_shared<platform::ui::Window>(bounds);
    auto wrapper = std::make_shared<UIViewControllerWrapperView>(bounds);
    wrapper->add_subview(pane->view());
    window_->add_subview(wrapper);
    window_->show();
    // pane_ is set only once everything is shown; an earlier failure leaves it null, so open_pane
    // can be called again.
    pane_ = std::move(pane);
    pane_->viewDidAppear(true);
    return true;
}

void SettingsApp::back() {
    if (!pane_) return;
    // The pane hears viewWillDisappear while its window is still visible, mirroring viewDidAppear
    // after show.
    pane_->viewWillDisappear(true);
    window_->set_hidden(true);
    window_.reset();
    pane_.reset();
}

} // namespace qn::emulator
