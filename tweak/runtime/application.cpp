#include "tweak/runtime/application.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/jailbreak/system.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_files.h"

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

// The game owns the folder: a save or backup that is a link or no regular
// file is never read or replaced, so nothing outside the container is.
std::optional<std::string> read_save(const fs::path& path) {
    std::error_code missing;
    if (!fs::exists(fs::symlink_status(path, missing))) {
        Debug::instance().message(3, "no file %s to copy", path.c_str());
        return std::nullopt;
    }
    std::string error;
    auto bytes = platform::files::read_regular(path, platform::plist::kMaxFileBytes, platform::files::Links::Refuse,
                                               error);
    if (!bytes) Debug::instance().report("save file refused: %s", error.c_str());
    return bytes;
}

bool may_replace(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status) || fs::is_regular_file(status)) return true;
    Debug::instance().report("save file refused: %s is a link or no regular file", path.c_str());
    return false;
}

// A game that crashed while writing leaves an empty or torn save: such a
// copy must never replace a good one. Property-list saves must parse; the
// others are opaque to the system.
bool looks_whole(const SaveFiles& files, const fs::path& read, const std::string& bytes) {
    const bool whole = !bytes.empty() && (files.file.extension() != ".plist" || platform::plist::parse(bytes));
    if (!whole) Debug::instance().report("save file %s is empty or torn; nothing was copied", read.c_str());
    return whole;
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
    const auto bytes = read_save(files->file);
    if (!bytes || !looks_whole(*files, files->file, *bytes) || !may_replace(files->bak)) return;
    std::string error;
    if (!platform::files::write_atomically(files->bak, *bytes, error)) {
        Debug::instance().report("backup failed: %s", error.c_str());
    }
}

void Application::restore() {
    const auto files = front_save_files();
    if (!files) return;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(files->bak, error))) return;
    // Everything that can fail happens before the game is killed: a restore
    // that cannot be made leaves the game running and its save as it was.
    const auto bytes = read_save(files->bak);
    if (!bytes || !looks_whole(*files, files->bak, *bytes) || !may_replace(files->file)) return;
    std::string reason;
    auto staged = platform::files::StagedFile::create(files->file, *bytes, reason);
    if (!staged) {
        Debug::instance().report("restore failed: %s", reason.c_str());
        return;
    }
    jailbreak::System::instance().appliction_exit();
    if (!staged->commit(reason)) Debug::instance().report("restore failed: %s", reason.c_str());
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
