#include "tweak/runtime/application.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/jailbreak/system.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_folder.h"
#include "tweak/runtime/whole-save.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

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

// A game's save is copied whole in memory; no game writes one this large.
constexpr std::size_t kMaxSaveBytes = std::size_t{64} << 20;

// The front game's save: the folder it is in, reached from the device root
// without following a link, and its name there. The game owns everything
// in its container, and its container can be moved: a link on the way
// could point anywhere the system may write.
struct SaveFiles {
    platform::files::Folder folder;
    std::string file;
    std::string bak;
};

// Nothing, after logging `unsupported`, for a game without a save file or
// without an app in front; nothing, after reporting it, for a folder on the
// way that is a link or no folder.
std::optional<SaveFiles> front_save_files(const char* unsupported) {
    auto& system = jailbreak::System::instance();
    const std::string container = system.application_path();
    const fs::path save = save_file_of(Application::instance().application(), system.appliction_name());
    if (container.empty() || save.empty()) {
        Debug::instance().message(3, "%s", unsupported);
        return std::nullopt;
    }
    std::string error;
    auto folder = platform::device_folder((fs::path(container) / save.relative_path()).parent_path().string(),
                                          platform::files::Folder::Missing::fail, error);
    if (!folder) {
        Debug::instance().report("save folder refused: %s", error.c_str());
        return std::nullopt;
    }
    const std::string file = save.filename().string();
    return SaveFiles{std::move(*folder), file, file + ".bak"};
}

// A save or backup that is a link or no regular file is never read.
std::optional<std::string> read_save(const SaveFiles& files, const std::string& name) {
    if (files.folder.entry(name) == platform::files::Folder::Entry::missing) {
        Debug::instance().message(3, "no file %s to copy", (files.folder.path() / name).c_str());
        return std::nullopt;
    }
    std::string error;
    auto bytes = files.folder.read_regular(name, kMaxSaveBytes, error);
    if (!bytes) Debug::instance().report("save file refused: %s", error.c_str());
    return bytes;
}

bool may_replace(const SaveFiles& files, const std::string& name) {
    using Entry = platform::files::Folder::Entry;
    const Entry entry = files.folder.entry(name);
    if (entry == Entry::missing || entry == Entry::regular) return true;
    const fs::path path = files.folder.path() / name;
    Debug::instance().report("save file refused: %s is a link or no regular file", path.c_str());
    return false;
}

// An empty or torn copy must never replace a good one.
bool looks_whole(const SaveFiles& files, const std::string& read, const std::string& bytes) {
    const std::string problem = why_not_whole(bytes, fs::path(files.file).extension() == ".plist");
    const fs::path path = files.folder.path() / read;
    if (!problem.empty()) Debug::instance().report("save file %s %s; nothing was copied", path.c_str(), problem.c_str());
    return problem.empty();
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

bool Application::in_front(int pid) const {
    // One reading: the process and the name must be of the same app.
    const jailbreak::FrontApp front = jailbreak::System::instance().front_app();
    return pid > 0 && front.pid == pid && detect(front.name) != GameType::NoGame;
}

void Application::backup() {
    const auto files = front_save_files("backup not support the game");
    if (!files) return;
    const auto bytes = read_save(*files, files->file);
    if (!bytes || !looks_whole(*files, files->file, *bytes) || !may_replace(*files, files->bak)) return;
    std::string error;
    if (!files->folder.write_atomically(files->bak, *bytes, error)) {
        Debug::instance().report("backup failed: %s", error.c_str());
    }
}

void Application::restore() {
    const auto files = front_save_files("backup not support the game");
    if (!files) return;
    if (files->folder.entry(files->bak) == platform::files::Folder::Entry::missing) return;
    // Everything that can fail happens before the game is killed: a restore
    // that cannot be made leaves the game running and its save as it was.
    const auto bytes = read_save(*files, files->bak);
    if (!bytes || !looks_whole(*files, files->bak, *bytes) || !may_replace(*files, files->file)) return;
    std::string reason;
    auto staged = files->folder.stage(files->file, *bytes, reason);
    if (!staged) {
        Debug::instance().report("restore failed: %s", reason.c_str());
        return;
    }
    jailbreak::System::instance().appliction_exit();
    if (!staged->commit(reason)) Debug::instance().report("restore failed: %s", reason.c_str());
}

std::optional<platform::plist::Dictionary> Application::information() const {
    const auto files = front_save_files("not find information file");
    if (!files) return std::nullopt;
    std::string error;
    const auto bytes = files->folder.read_regular(files->file, platform::plist::kMaxFileBytes, error);
    if (!bytes) {
        // No save yet is no problem; one the game should not have is.
        if (files->folder.entry(files->file) != platform::files::Folder::Entry::missing) {
            Debug::instance().report("save file refused: %s", error.c_str());
        }
        return std::nullopt;
    }
    auto value = platform::plist::parse(*bytes);
    if (!value) return std::nullopt;
    if (auto* dictionary = value->get_if<platform::plist::Dictionary>()) return std::move(*dictionary);
    return std::nullopt;
}

} // namespace qn
