#pragma once

#include "emulator/installed-apps.h"
#include "emulator/loaded-library.h"
#include "qn/platform/preferences_pane/list_controller.h"
#include "qn/platform/ui/window.h"
#include "qn/platform/ui/window_server.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qn::emulator {

// The device's Settings app, as far as the system's pane needs it: it
// shows the pane of a preference bundle full screen, hosted in the
// framework's wrapper view, and leaves it again.
class SettingsApp {
public:
    static constexpr const char* kBundleIdentifier = "com.apple.Preferences";
    static constexpr const char* kPaneBundle = emulator::kPaneBundle;

    // Copies a preference bundle's files from a host folder to kPaneBundle
    // under the device root.
    static void install_pane(const std::filesystem::path& host_bundle);

    // Windows go to `server`, the Settings app's process.
    explicit SettingsApp(platform::ui::WindowServer& server) : server_(server) {}
    ~SettingsApp();

    // Loads the bundle's executable, when it has one, for the life of the
    // process, makes the pane from the class the bundle names and shows it;
    // false when the bundle or its class is missing.
    bool open_pane();
    // The pane disappears and is released.
    void back();

    // Null while no pane is shown.
    platform::preferences_pane::PSListController* pane() const { return pane_.get(); }
    platform::ui::Window* window() const { return window_.get(); }

private:
    platform::ui::WindowServer& server_;
    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::preferences_pane::PSListController> pane_;
};

} // namespace qn::emulator
