/*
 * Tests the emulated device shell itself: its screen classes and defaults, app containers and save
 * files, and what a start removes or leaves alone on disk. They also cover how installing treats
 * symbolic links, the front app, locking, orientation and process signals. Many tests reset device
 * and start again, to see what a second start does to files left by the first or planted in
 * between. root.host maps a device path to its host path under the fixture's root folder, so files
 * are written there directly while no device runs.
 */
#include "emulator/device-screens.h"
#include "qn/platform/device_files.h"
#include "qn/platform/property_list.h"
#include "tests/emulator/device_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/killed_writer.h"
#include "tests/support/nested_folders.h"
#include "tests/support/shared_references.h"
#include "tests/support/sound_saves.h"
#include "tweak/model/settings.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;
using qn::emulator::testing::DeviceTest;

// Starts one device for each class from 1 to 8, and checks that the settings model reads back the
// class chosen and that a screenshot is four-channel bytes of the screen's pixel size.
TEST_F(DeviceTest, EachScreenClassIsTheOneTheSystemDerives) {
    for (std::uint8_t screen_class = 1; screen_class <= 8; ++screen_class) {
        SCOPED_TRACE(static_cast<int>(screen_class));
        // Drops the device from the previous pass before each start, since one fixture starts
        // eight devices here.
        device.reset();
        start({.screen_class = screen_class});
        AppSettings settings;
        settings.init();
        EXPECT_EQ(settings.screen_class, screen_class);

        const platform::Screen screen = platform::device().screen();
        shell().launch(GameType::TOS);
        const cv::Mat shot = platform::device().screenshot();
        EXPECT_EQ(shot.type(), CV_8UC4);
        // The screenshot's size in pixels is the screen's size in points times its scale.
        EXPECT_EQ(shot.cols, static_cast<int>(screen.width * screen.scale));
        EXPECT_EQ(shot.rows, static_cast<int>(screen.height * screen.scale));
    }
    // A class of 9 is outside 1 to 8, and pad_board rejects the TOS game type; both throw from the
    // DeviceShell constructor.
    EXPECT_THROW(DeviceShell({.screen_class = 9}), std::invalid_argument);
    EXPECT_THROW(DeviceShell({.pad_board = GameType::TOS}), std::invalid_argument);
}

TEST_F(DeviceTest, DefaultsToThe750By1334PhoneOnNine) {
    start();
    const platform::Screen screen = platform::device().screen();
    EXPECT_EQ(screen.width * screen.scale, 750);
    EXPECT_EQ(screen.height * screen.scale, 1334);
    EXPECT_EQ(platform::device().model(), "iPhone7,2");
    EXPECT_EQ(platform::device().system_version(), "9.3.2");
    EXPECT_FALSE(platform::device().is_locked());
    EXPECT_FALSE(platform::device().front_application()) << "the home screen is in front";
}

TEST_F(DeviceTest, AppsHaveContainersUnderTheDeviceRootAndTosItsSaveFile) {
    start();
    // Every installed app has a Documents folder inside its data container once the device has
    // started.
    for (const InstalledApp& app : shell().apps()) {
        EXPECT_TRUE(std::filesystem::is_directory(root.host(app.data_container + "/Documents"))) << app.bundle_identifier;
    }
    // The first app listed is the TOS game; the save-file tests below rely on that order.
    const InstalledApp tos = shell().apps().front();
    ASSERT_EQ(tos.game, GameType::TOS);
    EXPECT_EQ(save_file(tos), tos.data_container + "/Library/Preferences/com.madhead.tos.plist");
    const auto save = platform::plist::read_file(save_file(tos));
    ASSERT_TRUE(save);
    // The generated save is a dictionary whose floor-waves entry is a string; at() throws if the
    // key is missing, and get_if gives null if the value is of another type.
    const auto* waves = save->get_if<platform::plist::Dictionary>()->at("MH_CACHE_RUNTIME_DATA_CURRENT_FLOOR_WAVES")
                            .get_if<std::string>();
    ASSERT_TRUE(waves);
    // substr(32, 2) reads the two characters just after the header, at indices 32 and 33.
    EXPECT_EQ(waves->substr(32, 2), "[{") << "a 32-character header, then JSON";

    // A save file already there is the user's: a new device keeps it.
    platform::plist::write_file(save_file(tos), platform::plist::Dictionary{{"mine", true}});
    device.reset();
    start();
    // After the device is dropped and started again, the plist holds only the planted entry, not a
    // generated save.
    EXPECT_EQ(platform::plist::read_file(save_file(tos)), platform::plist::Value(platform::plist::Dictionary{{"mine", true}}));
}

// A save already there is the game's: however large, torn or strange, the
// device neither reads, judges, moves nor rewrites it at a start.
TEST_F(DeviceTest, ASaveAlreadyThereIsLeftAsItIsWhateverItHolds) {
    // Wraps filler one mebibyte (1 << 20 = 1048576 bytes) longer than kMaxFileBytes in a plist
    // string, so the file is larger than a plist reader accepts.
    const std::string past_the_readers_bytes = "<plist><string>" +
                                               std::string(platform::plist::kMaxFileBytes + (1 << 20), 'a') +
                                               "</string></plist>";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"torn", "<plist><dict><key>torn"},
        {"references to one shared value", test::shared_references(8, 200)},
        {"more values than a reader takes", test::xml_save_of(platform::plist::kMaxValues + 1)},
        {"more bytes than a reader takes", past_the_readers_bytes},
    };
    // This first start only gives the save's device path; the device is reset before each case's
    // bytes are written.
    start();
    const std::string save = save_file(shell().apps().front());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device.reset();
        // The case's bytes are written raw over the save while no device runs, and truncation
        // drops what was there.
        std::ofstream(root.host(save), std::ios::binary | std::ios::trunc) << c.bytes;
        // Clearing the log first leaves only this case's start to search for lines about the save
        // file.
        environment.log.clear();
        start();
        // Dropping the device again before reading checks the file once the device is gone as
        // well.
        device.reset();

        // Compared with == inside EXPECT_TRUE, so a mismatch of a file past a mebibyte is not
        // printed in full.
        EXPECT_TRUE(test::read_all(root.host(save)) == c.bytes);
        // No copy of the save is set aside under a .corrupt suffix either.
        EXPECT_FALSE(std::filesystem::exists(root.host(save + ".corrupt")));
        const auto lines = environment.log.lines();
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("save file") != std::string::npos;
        })) << ::testing::PrintToString(lines);
    }
}

// A file staged by a run killed before it committed, or a game's own file
// that looks like one.
struct Leftover {
    const char* name;
    std::string folder; // a device path
    std::string file;   // staged for this file, or the game's own file's name
    // True: made by test::leave_staged as a killed run would leave it; false: a plain file of the
    // game's, only named like a staged one.
    bool staged;
};

// Finds the game in the PAD installation's app list and appends below to its data container; gives
// an empty string if the game is not listed.
std::string app_folder(GameType game, const std::string& below) {
    for (const InstalledApp& app : installed_apps(GameType::PAD))
        if (app.game == game) return app.data_container + below;
    return {};
}

const std::vector<Leftover>& leftovers() {
    // Built once, on the first call; the test pairs each entry by index with the path its planting
    // added, so the order matters.
    static const std::vector<Leftover> all = {
        {"the TOS save", app_folder(GameType::TOS, "/Library/Preferences"), "com.madhead.tos.plist", true},
        {"the TOS backup", app_folder(GameType::TOS, "/Library/Preferences"), "com.madhead.tos.plist.bak", true},
        {"the SANGO save", app_folder(GameType::SANGO, "/Documents"), "001.bin", true},
        {"the SANGO backup", app_folder(GameType::SANGO, "/Documents"), "001.bin.bak", true},
        {"the preference file", "/var/mobile/Library/Preferences", "com.norvel.QNVarnholt.plist", true},
        {"the tweak library", "/Library/MobileSubstrate/DynamicLibraries", "QNVarnholt.dylib", true},
        {"an app's bundle record", app_bundle(installed_apps(GameType::PAD).front()), "Info.plist", true},
        {"a game's look-alike", app_folder(GameType::TOS, "/Documents"), ".level1.staged-Level2", false},
        {"a save's name in another folder", app_folder(GameType::TOS, "/Documents"),
         ".com.madhead.tos.plist.staged-Ab12Cd", false},
        {"another file's in the save's folder", app_folder(GameType::TOS, "/Library/Preferences"),
         ".notes.txt.staged-Ab12Cd", false},
    };
    return all;
}

TEST_F(DeviceTest, AStartRemovesOnlyWhatTheSystemLeftHalfWritten) {
    namespace fs = std::filesystem;
    start();
    // The first start creates the folders, and the device is then dropped so files are planted
    // while none runs.
    device.reset();
    // Each leftover's host path, placed where the device and the game put them.
    std::vector<fs::path> placed;
    for (const Leftover& leftover : leftovers()) {
        SCOPED_TRACE(leftover.name);
        std::string error;
        // Missing::make creates the folder if it is absent; on failure folder is empty and error
        // says why.
        const auto folder = platform::device_folder(leftover.folder, platform::files::Folder::Missing::make, error);
        ASSERT_TRUE(folder) << error;
        // The folder's entries before planting, so the entry planting adds can be found by
        // difference.
        std::vector<fs::path> before;
        for (const auto& entry : fs::directory_iterator(folder->path())) before.push_back(entry.path());
        if (leftover.staged) {
            ASSERT_TRUE(test::leave_staged(*folder, leftover.file));
        } else {
            std::ofstream(folder->path() / leftover.file) << "the game's";
        }
        for (const auto& entry : fs::directory_iterator(folder->path()))
            if (std::find(before.begin(), before.end(), entry.path()) == before.end()) placed.push_back(entry.path());
        // Each leftover adds exactly one entry: the pointer difference is this leftover's index,
        // so after the third leftover placed must hold 3.
        ASSERT_EQ(placed.size(), static_cast<std::size_t>(&leftover - leftovers().data() + 1));
    }

    // This second start is the one under test.
    start();

    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(leftovers()[i].name);
        if (leftovers()[i].staged) {
            // symlink_status does not follow links, so any entry still there counts, even a
            // dangling link.
            EXPECT_FALSE(fs::exists(fs::symlink_status(placed[i]))) << placed[i];
        } else {
            // The game's own files keep their contents.
            EXPECT_EQ(test::read_all(placed[i]), "the game's");
        }
    }
}

TEST_F(DeviceTest, AStartLeavesAGamesDeepFoldersAsTheyAre) {
    start();
    device.reset();
    const std::filesystem::path documents = root.host(app_folder(GameType::TOS, "/Documents"));
    // Plants a chain of 10000 nested folders that the start must neither cut nor flatten.
    ASSERT_TRUE(test::make_nested_folders(documents, 10000));

    start();

    EXPECT_EQ(test::nested_depth(documents), 10000);
    EXPECT_TRUE(shell().launch(GameType::TOS));
}

TEST_F(DeviceTest, InstallingNeverWritesOrRemovesThroughALink) {
    namespace fs = std::filesystem;
    // A folder outside everything the device installs; after each case it must still hold only its
    // one file with its contents.
    const fs::path outside = root.host("/outside");
    const fs::path library = root.host(kTweakLibrary);
    const fs::path bundle = root.host(kSystemBundle);
    const fs::path save = root.host(save_file(installed_apps(GameType::PAD).front()));
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool installs;
    };
    const std::vector<Case> cases = {
        {"a link at the library's old temporary name",
         [&] { fs::create_symlink(outside / "file", library.string() + ".new"); }, true},
        {"a link as the library", [&] { fs::create_symlink(outside / "file", library); }, true},
        {"a link as the bundle", [&] { fs::create_symlink(outside, bundle); }, true},
        {"a link as a folder the bundle is in",
         [&] {
             // The bundle's parent folder is swapped for a link, so writing the bundle would pass
             // through it; in this case start is expected to throw.
             fs::remove(bundle.parent_path());
             fs::create_symlink(outside, bundle.parent_path());
         },
         false},
        {"a link as the folder of the game's save", [&] { fs::create_symlink(outside, save.parent_path()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.reset();
        // Empties the root between cases, so each case plants into a fresh tree.
        for (const auto& entry : fs::directory_iterator(root.folder())) fs::remove_all(entry.path());
        fs::create_directories(outside);
        std::ofstream(outside / "file") << "outside";
        fs::create_directories(library.parent_path());
        fs::create_directories(bundle.parent_path());
        // Only the container above the save's folder is made, so the last case can put a link
        // where that folder goes.
        fs::create_directories(save.parent_path().parent_path());
        c.plant();

        if (c.installs) {
            start();
            // Checked without following links: after install, the library is a regular file and
            // the bundle a real folder, not the planted links.
            EXPECT_EQ(fs::symlink_status(library).type(), fs::file_type::regular);
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(bundle)));
        } else {
            EXPECT_THROW(start(), std::runtime_error);
        }
        EXPECT_EQ(test::read_all(outside / "file"), "outside");
        // std::distance over the directory counts its entries; 1 means only the file made above.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1) << "nothing added there";
    }
}

TEST_F(DeviceTest, TheFrontAppAsTheHomeScreenReportsIt) {
    start();
    ASSERT_TRUE(shell().launch("jp.gungho.pad"));
    const auto front = platform::device().front_application();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundle_identifier, "jp.gungho.pad");
    EXPECT_EQ(front->pid, shell().pid_of("jp.gungho.pad"));
    // The PAD app is second in the apps list, so its container is apps()[1].
    EXPECT_EQ(front->data_container_path, shell().apps()[1].data_container);
    ASSERT_TRUE(shell().front_game());
    EXPECT_EQ(shell().front_game()->type(), GameType::PAD);

    ASSERT_TRUE(shell().launch("com.apple.mobilesafari"));
    EXPECT_EQ(platform::device().front_application()->bundle_identifier, "com.apple.mobilesafari");
    EXPECT_FALSE(shell().front_game()) << "no game";
    EXPECT_NE(shell().pid_of("jp.gungho.pad"), 0) << "still running behind";

    // After going home no app is in front, and launching an unknown bundle identifier returns
    // false.
    shell().go_home();
    EXPECT_FALSE(platform::device().front_application());
    EXPECT_FALSE(shell().launch("com.example.unknown"));
}

TEST_F(DeviceTest, PadPlaysTheChosenBoard) {
    // PAD7x6 gives a board of 7 columns and 6 rows.
    start({.pad_board = GameType::PAD7x6});
    shell().launch("jp.gungho.pad");
    const RuneGrid board = shell().front_game()->board();
    EXPECT_EQ(board.cols(), 7);
    EXPECT_EQ(board.rows(), 6);
}

TEST_F(DeviceTest, LockAndOrientation) {
    start();
    shell().launch(GameType::TOS);
    const cv::Mat game = platform::device().screenshot();
    shell().set_locked(true);
    EXPECT_TRUE(platform::device().is_locked());
    const cv::Mat locked = platform::device().screenshot();
    // NORM_INF is the largest difference of any element, so a single changed byte makes it
    // positive.
    EXPECT_GT(cv::norm(game, locked, cv::NORM_INF), 0) << "the lock screen hides the game";

    // Orientation 3 is passed through unchanged to the front app's reported orientation.
    shell().set_orientation(3);
    EXPECT_EQ(platform::device().front_application_orientation(), 3);
}

TEST_F(DeviceTest, KillClosesTheAppAndALaunchStartsAFreshGame) {
    start();
    shell().launch(GameType::TOS);
    const int pid = shell().pid_of("com.madhead.tos");
    const RuneGrid first = shell().front_game()->board();

    // A kill ends the process, and pid_of gives 0 for an app that is not running.
    platform::processes().send(pid, platform::ProcessSignal::kill);
    EXPECT_EQ(shell().pid_of("com.madhead.tos"), 0);
    EXPECT_FALSE(platform::device().front_application()) << "it left the front";
    EXPECT_FALSE(shell().front_game());

    shell().launch(GameType::TOS);
    // The relaunch gets a larger pid and a new game whose board differs from the first.
    EXPECT_GT(shell().pid_of("com.madhead.tos"), pid);
    EXPECT_NE(shell().front_game()->board(), first);
}

TEST_F(DeviceTest, SignalsToOtherProcessesChangeNothing) {
    start();
    shell().launch(GameType::TOS);
    const int pid = shell().pid_of("com.madhead.tos");
    // Neither a pid 100 past the game's nor pid 0 affects the game, with either signal.
    platform::processes().send(pid + 100, platform::ProcessSignal::kill);
    platform::processes().send(0, platform::ProcessSignal::stop);
    EXPECT_EQ(shell().pid_of("com.madhead.tos"), pid);
    EXPECT_FALSE(shell().front_game()->stopped());
}

} // namespace
