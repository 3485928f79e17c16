#include "tweak/runtime/application.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/jailbreak/system.h"
#include "qn/platform/device_files.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace qn {
namespace {

using fundamental::Debug;
using fundamental::string::string_has_key;
namespace fs = std::filesystem;

struct DetectionRule {
    std::array<std::string_view, 3> keys; // empty keys never match
    GameType game;
};

// First match wins: the puzzle variants also contain "sango", and "tos"
// decides before everything else.
constexpr DetectionRule kDetectionRules[] = {
    {{"tos", "shenmo"}, GameType::TOS},
    {{"pad"}, GameType::PAD},
    {{"sangokushi-puzzle", "sanguo-puzzle", "com.meiyugames.sgz"}, GameType::SANGOPUZZLE},
    {{"sango"}, GameType::SANGO},
    {{"masm", "Gunntama"}, GameType::MASM},
    {{"killmeagain"}, GameType::KMA},
};

GameType detect(const std::string& name) {
    for (const auto& rule : kDetectionRules) {
        for (std::string_view key : rule.keys) {
            if (!key.empty() && string_has_key(name, key)) return rule.game;
        }
    }
    return GameType::NoGame;
}

// The save file relative to the data container; empty for games without one.
std::string save_file_of(GameType game, const std::string& name) {
    switch (game) {
    case GameType::TOS:
        // The identifier becomes a file name: one with a separator would
        // point outside the preference folder.
        if (name.find('/') != std::string::npos) return {};
        return "/Library/Preferences/" + name + ".plist";
    case GameType::SANGO: return "/Documents/001.bin";
    default: return {};
    }
}

// Device path of the front game's save file; empty when it has none.
std::string front_save_file() {
    auto& system = jailbreak::System::instance();
    const std::string container = system.application_path();
    const std::string save = save_file_of(Application::instance().application(), system.appliction_name());
    if (container.empty() || save.empty()) return {};
    return fundamental::string::appending_path_component(container, save);
}

// Copies `from` over `to` through a temporary file beside `to`, so `to` is
// either left as it was or wholly replaced.
bool replace_with_copy(const fs::path& from, const fs::path& to) {
    fs::path partial = to;
    partial += ".partial";
    std::error_code error;
    if (!fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error)) {
        fs::remove(partial, error);
        return false;
    }
    fs::rename(partial, to, error);
    if (error) {
        fs::remove(partial, error);
        return false;
    }
    return true;
}

struct SaveFiles {
    fs::path file;
    fs::path bak;
};

std::optional<SaveFiles> front_save_files() {
    const std::string file = front_save_file();
    if (file.empty()) {
        Debug::instance().message(3, "%s", "backup not support the game");
        return std::nullopt;
    }
    const auto host_file = platform::host_path(file);
    const auto host_bak = platform::host_path(file + ".bak");
    if (!host_file || !host_bak) return std::nullopt;
    return SaveFiles{*host_file, *host_bak};
}

} // namespace

Application& Application::instance() {
    static Application application;
    return application;
}

GameType Application::application() const {
    const std::string name = jailbreak::System::instance().appliction_name();
    Debug::instance().message(3, "application : %s", name.c_str());
    return detect(name);
}

bool Application::on_appliction() const {
    return application() != GameType::NoGame;
}

void Application::backup() {
    const auto files = front_save_files();
    if (!files) return;
    // A missing or unreadable save file leaves the last good copy alone.
    replace_with_copy(files->file, files->bak);
}

void Application::restore() {
    const auto files = front_save_files();
    if (!files) return;
    std::error_code error;
    if (!fs::exists(files->bak, error)) return;
    jailbreak::System::instance().appliction_exit();
    // The save file is replaced in one step: a failed copy leaves it in place.
    replace_with_copy(files->bak, files->file);
}

std::optional<platform::plist::Dictionary> Application::information() const {
    const std::string file = front_save_file();
    if (file.empty()) {
        Debug::instance().message(3, "%s", "not find information file");
        return std::nullopt;
    }
    auto value = platform::plist::read_file(file);
    if (!value) return std::nullopt;
    if (auto* dictionary = value->get_if<platform::plist::Dictionary>()) return std::move(*dictionary);
    return std::nullopt;
}

} // namespace qn
