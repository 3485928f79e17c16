/*
 * Tests of the settings page of functions on an emulated TOS device: each button closes the
 * screen, and the test then checks the function it starts. `press` opens the page, taps a title,
 * checks that the screen closed and lets time pass, so each test only starts the device, presses
 * and looks at what followed. Game Save and Game Restore are tried against the real save found
 * among the installed apps, against saves of many values, and against folders on the way to the
 * save that are links outside the device. Every check reads the file system, the world's log or
 * the overlay watch directly.
 */
#include "setting_pages_fixture.h"

#include "emulator/installed-apps.h"
#include "qn/platform/device_files.h"
#include "qn/platform/property_list.h"
#include "tests/support/sound_saves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

namespace qn::test {
namespace {

// Adds to the setting pages fixture the pressing of buttons and the reading of the save, the log
// and the shown tips.
class FunctionPage : public SettingPagesTest {
protected:
    // Taps a button of the page; the screen closes and the function follows.
    void press(const std::string& title) {
        open("FunctionSettingView");
        tap_title(title);
        // The screen must close before the function runs; the title in the message names the case
        // that failed.
        EXPECT_FALSE(g_app_settings.window_shown) << title;
        EXPECT_FALSE(container()) << title;
        // Lets time pass so that what follows the closing has happened before the caller looks.
        pass(1.5);
    }

public:
    bool game_in_front() { return shell().front_game() != nullptr; }
    // True if the overlay watch has noted any tip whose text equals `text` exactly; shown entries
    // of other kinds never count.
    bool tip_shown(const std::string& text) const {
        return std::any_of(watch.shown().begin(), watch.shown().end(),
                           [&](const auto& entry) { return entry.what == Watch::Shown::Tip && entry.text == text; });
    }

    // Walks the apps listed for GameType::PAD and takes the save of the one that is TOS; with
    // none, the result is an empty string.
    static std::string tos_save_on_device() {
        for (const InstalledApp& app : installed_apps(GameType::PAD))
            if (app.game == GameType::TOS) return save_file(app);
        return {};
    }
    static std::filesystem::path tos_save() { return *platform::host_path(tos_save_on_device()); }
    // How many lines the system logged that hold `text`.
    static long said(const std::string& text) {
        // Counts over every line the world has logged since its last clear, so callers clear the
        // log first when only their own action should count.
        const auto lines = world().log.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    static std::string contents(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// One parameter of the button suite: `name` becomes the test's name and `title` is the text
// tapped.
struct Function {
    const char* name;
    const char* title;
    // What follows the closing.
    std::function<bool(FunctionPage&)> followed;
};

class FunctionButtons : public FunctionPage, public ::testing::WithParamInterface<Function> {};

TEST_P(FunctionButtons, CloseTheScreenAndTheFunctionFollows) {
    start();
    press(GetParam().title);
    // The check runs only after `press` has closed the screen and let time pass.
    EXPECT_TRUE(GetParam().followed(*this));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, FunctionButtons,
    ::testing::Values(
        Function{"qmenu", "QMenu", [](FunctionPage&) { return g_app_settings.quick_bar_shown; }},
        Function{"simulate", "Simulate",
                 [](FunctionPage&) { return UIHandler::instance().bridge().simulate() && g_app_settings.window_shown; }},
        Function{"masked_board", "Masked Board (TOS)",
                 [](FunctionPage& page) { return page.tip_shown("Question planning..."); }},
        Function{"smoke_clean", "Smoke Clean (PAD)",
                 [](FunctionPage& page) { return page.tip_shown("Smoke planning..."); }},
        Function{"boundary_breaking", "Boundary Breaking (TOS)",
                 [](FunctionPage& page) {
                     // Each case names the tip it expects, which is how a function that plans
                     // shows it has started.
                     return page.tip_shown("Boundary break planning...");
                 }},
        Function{"touch_test", "Touch Test",
                 [](FunctionPage& page) { return page.tip_shown("Smoke planning..."); }},
        Function{"game_exit", "Game Exit (PAD)",
                 [](FunctionPage& page) { return !page.game_in_front(); }},
        Function{"game_save", "Game Save",
                 [](FunctionPage&) {
                     const std::filesystem::path save = FunctionPage::tos_save();
                     // Game Save has to leave a `.bak` copy next to the save whose bytes equal the
                     // save's.
                     return FunctionPage::contents(save.string() + ".bak") == FunctionPage::contents(save);
                 }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(FunctionPage, GameRestorePutsTheSavedCopyBack) {
    start();
    const std::filesystem::path save = tos_save();
    // Holds the save as it was before the backup, to compare with what Game Restore puts back.
    const std::string saved = contents(save);
    press("Game Save");
    // Overwrites the save after the backup, so a restore that did nothing would leave "played on".
    std::ofstream(save, std::ios::binary | std::ios::trunc) << "played on";
    // Game Restore is pressed with TOS launched again.
    ASSERT_TRUE(shell().launch(GameType::TOS));
    press("Game Restore");
    EXPECT_EQ(contents(save), saved);
}

// A save as sound as any, that the game wrote while it ran.
struct SoundSave {
    const char* name;
    std::string bytes;
};

// Lets gtest name a failing case by the save's name rather than print its long bytes.
void PrintTo(const SoundSave& save, std::ostream* out) {
    *out << save.name;
}

class SoundSaves : public FunctionPage, public ::testing::WithParamInterface<SoundSave> {};

TEST_P(SoundSaves, GameSaveBacksThemUpByteForByte) {
    start();
    const std::filesystem::path save = tos_save();
    std::ofstream(save, std::ios::binary | std::ios::trunc) << GetParam().bytes;
    // Clears the log so that only lines from Game Save can match "save file" below.
    world().log.clear();

    press("Game Save");

    // The backup must match byte for byte for both the XML and the binary form of 200001 values;
    // no log line may speak of the save file.
    EXPECT_TRUE(contents(save.string() + ".bak") == GetParam().bytes);
    EXPECT_EQ(said("save file"), 0);
}

INSTANTIATE_TEST_SUITE_P(Saves, SoundSaves,
                         ::testing::Values(SoundSave{"xml_of_200001_values", xml_save_of(200001)},
                                           SoundSave{"binary_of_200001_values", binary_save_of(200001)}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A folder on the way to the game's save that is a link to one outside
// the device, where a save and a backup lie.
struct LinkedFolder {
    const char* name;
    std::string device_path;
};

// Lets gtest print a failing case by the linked folder's path on the device.
void PrintTo(const LinkedFolder& folder, std::ostream* out) {
    *out << folder.device_path;
}

class LinkedFolders : public FunctionPage, public ::testing::WithParamInterface<LinkedFolder> {
protected:
    // Every file below `folder` with its content.
    static std::map<std::string, std::string> files_below(const std::filesystem::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) files[entry.path().string()] = contents(entry.path());
        return files;
    }
};

TEST_P(LinkedFolders, NothingGoesThroughThemAndEachActionSaysItOnce) {
    std::filesystem::path outside;
    // Runs inside the fixture's device start after the device root is made and before the device
    // is built, so the link is in place when the device first looks.
    prepare_root = [&] {
        outside = root->host("/outside");
        const std::filesystem::path save =
            outside / std::filesystem::path(tos_save_on_device()).lexically_relative(GetParam().device_path);
        std::filesystem::create_directories(save.parent_path());
        std::ofstream(save) << platform::plist::to_xml(platform::plist::Dictionary{{"stage", 3}});
        // The save holds stage 3 and the backup stage 99, so a restore through the link would
        // change the save and show in the comparison below.
        std::ofstream(save.string() + ".bak") << platform::plist::to_xml(platform::plist::Dictionary{{"stage", 99}});
        const std::filesystem::path linked = root->host(GetParam().device_path);
        std::filesystem::create_directories(linked.parent_path());
        // Replaces the folder on the device with a symbolic link to the outside folder.
        std::filesystem::create_symlink(outside, linked);
    };
    world().log.clear();
    start();
    const auto before = files_below(outside);
    // The count of "is a symbolic link" grows by exactly one each for the start, Game Save and
    // Game Restore.
    EXPECT_EQ(said("is a symbolic link"), 1) << "the start";

    press("Game Save");
    EXPECT_EQ(said("is a symbolic link"), 2) << "Game Save";
    press("Game Restore");
    EXPECT_EQ(said("is a symbolic link"), 3) << "Game Restore";

    // Nothing outside may be written or removed, and the game must still be in front.
    EXPECT_EQ(files_below(outside), before);
    EXPECT_TRUE(game_in_front()) << "the game was not killed";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LinkedFolders,
    ::testing::Values(LinkedFolder{"the_containers_folder", "/var/mobile/Containers"},
                      LinkedFolder{"the_tos_container", std::filesystem::path(FunctionPage::tos_save_on_device())
                                                            .parent_path()
                                                            .parent_path()
                                                            .parent_path()
                                                            .string()}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace qn::test
