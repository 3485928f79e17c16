#include "emulator/installed-apps.h"

#include "emulator/art/tos-monsters.h"
#include "qn/fundamental/debug.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_files.h"
#include "qn/platform/property_list.h"

#include <filesystem>
#include <stdexcept>

namespace qn::emulator {
namespace {

const std::string kContainers = "/var/mobile/Containers/Data/Application/";

} // namespace

std::vector<InstalledApp> installed_apps(GameType pad_board) {
    return {
        {"com.madhead.tos", kContainers + "5A0C3C52-7B1E-4D21-9C55-1F4E3A6B0D01", GameType::TOS},
        {"jp.gungho.pad", kContainers + "2F8D6E14-3C9A-4B70-8E21-6D5F0A9C7B02", pad_board},
        {"com.example.sango", kContainers + "9B3E1A77-5D2C-4F18-A604-2C7E8D1F5A03", GameType::SANGO},
        {"com.example.sanguo-puzzle", kContainers + "4C7A9E20-1B6D-4E83-9F35-8A2D6C0E1B04", GameType::SANGOPUZZLE},
        {"com.example.masm", kContainers + "7E2B5D91-8A4C-4C06-B7D3-5E1F9A2C6D05", GameType::MASM},
        {"com.example.killmeagain", kContainers + "1D6F8C33-9E7B-4A52-8C14-3B9E7F5A2C06", GameType::KMA},
        {"com.apple.mobilesafari", kContainers + "8A5C2E66-4F1D-4B39-A2E7-9C6B3D8F1E07", GameType::NoGame},
        {"com.apple.Preferences", kContainers + "3E9D7B15-6C2A-4F84-B1E6-7A4C9D2F8E08", GameType::NoGame},
    };
}

std::string save_file(const InstalledApp& app) {
    if (app.game != GameType::TOS) return {};
    return app.data_container + "/Library/Preferences/" + app.bundle_identifier + ".plist";
}

void install(const std::vector<InstalledApp>& apps, std::uint64_t seed) {
    fundamental::Debug& log = fundamental::Debug::instance();
    const auto& floors = tos_floors();
    const Floor& floor = floors[seed % floors.size()];
    for (const InstalledApp& app : apps) {
        if (const auto documents = platform::host_path(app.data_container + "/Documents")) {
            std::error_code error;
            std::filesystem::create_directories(*documents, error);
            if (error) log.report("cannot make the data container %s: %s", documents->c_str(), error.message().c_str());
        }
        const std::string save = save_file(app);
        if (save.empty()) continue;
        std::string error;
        if (platform::plist::read_file(save, error)) continue;
        // As the preference store does: a save that cannot be parsed is kept
        // aside before the fresh one replaces it.
        const auto host = platform::host_path(save);
        std::error_code missing;
        if (host && std::filesystem::exists(std::filesystem::symlink_status(*host, missing))) {
            std::string reason;
            const auto aside = platform::files::put_aside(*host, reason);
            if (!aside) {
                log.report("save file %s is unreadable (%s) and could not be put aside (%s)", save.c_str(),
                           error.c_str(), reason.c_str());
                continue;
            }
            log.report("save file %s is unreadable (%s); kept it as %s and starting a new one", save.c_str(),
                       error.c_str(), aside->filename().c_str());
        }
        const platform::plist::Dictionary fresh{{"MH_CACHE_RUNTIME_DATA_CURRENT_FLOOR_WAVES", floor_waves_cache(floor)}};
        if (!platform::plist::write_file(save, fresh, error)) {
            log.report("cannot write the save file %s: %s", save.c_str(), error.c_str());
        }
    }
}

void install_bundle(const std::string& bundle, const std::string& identifier) {
    if (const auto folder = platform::host_path(bundle)) {
        std::error_code ignored;
        std::filesystem::create_directories(*folder, ignored);
    }
    platform::plist::write_file(bundle + "/Info.plist", platform::plist::Dictionary{{"CFBundleIdentifier", identifier}});
}

} // namespace qn::emulator

namespace qn::emulator {

std::string app_bundle(const InstalledApp& app) {
    return "/var/containers/Bundle/Application/" + app.bundle_identifier + "/App.app";
}

void install_files(const std::filesystem::path& host, const std::string& device_path) {
    namespace fs = std::filesystem;
    const auto target = platform::host_path(device_path);
    if (!target) throw std::runtime_error("the device has no place for " + device_path);
    std::error_code error;
    if (fs::is_directory(host, error)) {
        fs::create_directories(*target, error);
        for (const fs::directory_entry& entry : fs::directory_iterator(host, error)) {
            install_files(entry.path(), device_path + "/" + entry.path().filename().string());
        }
    } else {
        fs::create_directories(target->parent_path(), error);
        const fs::path fresh = target->string() + ".new";
        if (!error) fs::copy_file(host, fresh, fs::copy_options::overwrite_existing, error);
        if (!error) fs::rename(fresh, *target, error);
    }
    if (error) throw std::runtime_error("cannot install " + host.string() + " into " + target->string() + ": " + error.message());
}

void install_system() {
    std::error_code ignored;
    if (const auto bundle = platform::host_path(kSystemBundle)) std::filesystem::remove_all(*bundle, ignored);
    install_files(QN_RESOURCE_BUNDLE, kSystemBundle);
    install_files(QN_TWEAK_LIBRARY, kTweakLibrary);
    install_files(QN_CLIENT_LIBRARY, kClientLibrary);
    install_files(QN_PREFS_BUNDLE_DIR, kPaneBundle);
}

} // namespace qn::emulator
