#pragma once

#include "tweak/model/types.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qn::emulator {

// An app on the emulated device; `game` is NoGame for an app that is none.
struct InstalledApp {
    std::string bundle_identifier;
    std::string data_container;
    GameType game = GameType::NoGame;
};

// One app per game the system detects, PAD with the given board variant,
// and a browser, which is no game.
std::vector<InstalledApp> installed_apps(GameType pad_board);

// Removes the files an earlier run staged and never committed (it was
// killed while it wrote), where the device and the system stage them: the
// games' saves and their backups, the apps' and the home screen's bundle
// records, the system's preference file and libraries. Only in those
// folders, only under the exact names a writer makes for those files;
// nothing else in a game's folders is looked at or touched. A failure is
// reported. Only while nothing else writes there.
void remove_staged_files(const std::vector<InstalledApp>& apps, const std::string& home_screen_bundle);

// Makes the apps' data containers under the device root and, for TOS, its
// save file with the battle data of a floor picked by the seed, unless
// anything is there already: a save there is left as it is, unread. Every
// failure is reported, a link on the way once. No link below the device
// root is followed.
void install(const std::vector<InstalledApp>& apps, std::uint64_t seed);

// The system's preference file.
inline constexpr const char* kPreferenceFile = "/var/mobile/Library/Preferences/com.norvel.QNVarnholt.plist";
// Where the system's package puts its resource bundle on the device.
inline constexpr const char* kSystemBundle = "/Library/Application Support/QNVarnholt.bundle";
// Where it puts the libraries the injection framework loads.
inline constexpr const char* kTweakLibrary = "/Library/MobileSubstrate/DynamicLibraries/QNVarnholt.dylib";
inline constexpr const char* kClientLibrary = "/Library/MobileSubstrate/DynamicLibraries/qnvarnholt.client.dylib";
// And the settings pane's bundle, which the Settings app loads.
inline constexpr const char* kPaneBundle = "/Library/PreferenceBundles/QNVarnholtPrefs.bundle";

// Installs the system's package under the device root as the build made
// it, replacing any older one: the resource bundle, the tweak and client
// libraries and the settings pane's bundle. Throws when it cannot.
void install_system();

// Copies a host file or folder to a device path; throws when it cannot.
// Each file is written under a fresh name made exclusively and renamed
// over the old one, never rewritten: a library being replaced may be
// mapped. No link below the device root is followed or written through.
void install_files(const std::filesystem::path& host, const std::string& device_path);

// A bundle with its identifier in Info.plist; a failure is reported.
void install_bundle(const std::string& bundle, const std::string& identifier);

// Where the app's bundle is on the device.
std::string app_bundle(const InstalledApp& app);

// The device path of the app's save file, the one the system backs up;
// empty for a game without one.
std::string save_file(const InstalledApp& app);

} // namespace qn::emulator
