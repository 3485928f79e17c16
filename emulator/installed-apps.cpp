#include "emulator/installed-apps.h"

#include "emulator/art/tos-monsters.h"
#include "qn/fundamental/debug.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_files.h"
#include "qn/platform/property_list.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace qn::emulator {
namespace {

namespace fs = std::filesystem;
using platform::files::Folder;

const std::string kContainers = "/var/mobile/Containers/Data/Application";

} // namespace

std::vector<InstalledApp> installed_apps(GameType pad_board) {
    return {
        {"com.madhead.tos", kContainers + "/5A0C3C52-7B1E-4D21-9C55-1F4E3A6B0D01", GameType::TOS},
        {"jp.gungho.pad", kContainers + "/2F8D6E14-3C9A-4B70-8E21-6D5F0A9C7B02", pad_board},
        {"com.example.sango", kContainers + "/9B3E1A77-5D2C-4F18-A604-2C7E8D1F5A03", GameType::SANGO},
        {"com.example.sanguo-puzzle", kContainers + "/4C7A9E20-1B6D-4E83-9F35-8A2D6C0E1B04", GameType::SANGOPUZZLE},
        {"com.example.masm", kContainers + "/7E2B5D91-8A4C-4C06-B7D3-5E1F9A2C6D05", GameType::MASM},
        {"com.example.killmeagain", kContainers + "/1D6F8C33-9E7B-4A52-8C14-3B9E7F5A2C06", GameType::KMA},
        {"com.apple.mobilesafari", kContainers + "/8A5C2E66-4F1D-4B39-A2E7-9C6B3D8F1E07", GameType::NoGame},
        {"com.apple.Preferences", kContainers + "/3E9D7B15-6C2A-4F84-B1E6-7A4C9D2F8E08", GameType::NoGame},
    };
}

std::string save_file(const InstalledApp& app) {
    switch (app.game) {
    case GameType::TOS: return app.data_container + "/Library/Preferences/" + app.bundle_identifier + ".plist";
    case GameType::SANGO: return app.data_container + "/Documents/001.bin";
    default: return {};
    }
}

void remove_staged_files(const std::vector<InstalledApp>& apps, const std::string& home_screen_bundle) {
    std::vector<std::string> staged = {kPreferenceFile, kTweakLibrary, kClientLibrary,
                                       home_screen_bundle + "/Info.plist"};
    for (const InstalledApp& app : apps) {
        staged.push_back(app_bundle(app) + "/Info.plist");
        if (const std::string save = save_file(app); !save.empty()) {
            staged.push_back(save);
            staged.push_back(save + ".bak");
        }
    }
    for (const std::string& file : staged) {
        // A folder that cannot be reached holds nothing to remove; its
        // writer says why when it writes.
        std::string error;
        const auto place = platform::device_file(file, Folder::Missing::fail, error);
        if (place && !place->folder.remove_staged(place->name, error)) {
            fundamental::Debug::instance().report("cannot remove what an earlier run left half written of %s: %s",
                                                 file.c_str(), error.c_str());
        }
    }
}

void install(const std::vector<InstalledApp>& apps, std::uint64_t seed) {
    fundamental::Debug& log = fundamental::Debug::instance();
    const auto& floors = tos_floors();
    const Floor& floor = floors[seed % floors.size()];
    std::string error;
    // Once for all apps: a link on the way to their containers is said once.
    if (!platform::device_folder(kContainers, Folder::Missing::make, error)) {
        log.report("cannot make the apps' data containers: %s", error.c_str());
        return;
    }
    for (const InstalledApp& app : apps) {
        if (!platform::device_folder(app.data_container + "/Documents", Folder::Missing::make, error)) {
            log.report("cannot make the data container %s: %s", app.data_container.c_str(), error.c_str());
            continue;
        }
        if (app.game != GameType::TOS) continue;
        const fs::path save = save_file(app);
        const auto folder = platform::device_folder(save.parent_path().string(), Folder::Missing::make, error);
        if (!folder) {
            log.report("cannot make the folder of the save file %s: %s", save.c_str(), error.c_str());
            continue;
        }
        // A save already there is the game's, whatever it holds: the
        // device only gives a game without one its first.
        const std::string name = save.filename().string();
        if (folder->entry(name) != Folder::Entry::missing) continue;
        const std::string fresh = platform::plist::to_xml(
            platform::plist::Dictionary{{"MH_CACHE_RUNTIME_DATA_CURRENT_FLOOR_WAVES", floor_waves_cache(floor)}});
        if (!folder->write_atomically(name, fresh, error)) {
            log.report("cannot write the save file %s: %s", save.c_str(), error.c_str());
        }
    }
}

void install_bundle(const std::string& bundle, const std::string& identifier) {
    const std::string info = platform::plist::to_xml(platform::plist::Dictionary{{"CFBundleIdentifier", identifier}});
    std::string error;
    const auto folder = platform::device_folder(bundle, Folder::Missing::make, error);
    if (!folder || !folder->write_atomically("Info.plist", info, error)) {
        fundamental::Debug::instance().report("cannot install the bundle %s: %s", bundle.c_str(), error.c_str());
    }
}

} // namespace qn::emulator

namespace qn::emulator {

std::string app_bundle(const InstalledApp& app) {
    return "/var/containers/Bundle/Application/" + app.bundle_identifier + "/App.app";
}

namespace {

// Nothing the build made is this large; anything larger is no build output.
constexpr std::size_t kMaxInstalledFileBytes = std::size_t{1} << 30;

// Copies the host file or folder to `name` in `folder`. Each file goes
// through a fresh temporary renamed over the old one, never rewritten in
// place: a library being replaced may be mapped.
bool install_into(const Folder& folder, const fs::path& host, const std::string& name, std::string& error) {
    std::error_code code;
    if (!fs::is_directory(host, code)) {
        const auto bytes =
            platform::files::read_regular(host, kMaxInstalledFileBytes, platform::files::Links::Follow, error);
        return bytes && folder.write_atomically(name, *bytes, error);
    }
    const auto inside = folder.folder(name, Folder::Missing::make, error);
    if (!inside) return false;
    for (fs::directory_iterator entry(host, code), end; !code && entry != end; entry.increment(code)) {
        if (!install_into(*inside, entry->path(), entry->path().filename().string(), error)) return false;
    }
    if (code) error = host.string() + ": " + code.message();
    return !code;
}

// The folder a device path of the system's package is in, made as needed.
std::optional<Folder> owned_folder(const std::string& device_path, std::string& error) {
    return platform::device_folder(fs::path(device_path).parent_path().string(), Folder::Missing::make, error);
}

} // namespace

void install_files(const fs::path& host, const std::string& device_path) {
    std::string error;
    const auto folder = owned_folder(device_path, error);
    if (!folder || !install_into(*folder, host, fs::path(device_path).filename().string(), error)) {
        throw std::runtime_error("cannot install " + host.string() + " into " + device_path + ": " + error);
    }
}

void install_system() {
    // The old bundles go whole, so that no file of an older build stays,
    // nor one an earlier run left half written.
    for (const char* bundle : {kSystemBundle, kPaneBundle}) {
        std::string error;
        const auto folder = owned_folder(bundle, error);
        if (!folder || !folder->remove_all(fs::path(bundle).filename().string(), error)) {
            throw std::runtime_error(std::string("cannot remove the old ") + bundle + ": " + error);
        }
    }
    install_files(QN_RESOURCE_BUNDLE, kSystemBundle);
    install_files(QN_TWEAK_LIBRARY, kTweakLibrary);
    install_files(QN_CLIENT_LIBRARY, kClientLibrary);
    install_files(QN_PREFS_BUNDLE_DIR, kPaneBundle);
}

} // namespace qn::emulator
