/*
 * Tests the game save helper against a simulated device. Each test puts an application in front,
 * lays out save and backup files under a temporary device root, and calls application(), backup(),
 * restore() or information() on Application::instance(). It then checks the files, the signals
 * sent to processes and the log lines. Debug output is switched on for every test so detections
 * and refusals reach env.log, and log_texts strips each line's prefix so texts can be compared
 * exactly. Table-driven tests wipe the container at the start of each case, because the root and
 * the singleton carry state from one case to the next.
 */
#include "tweak/runtime/application.h"

#include "qn/fundamental/debug.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tests/support/full_disk.h"
#include "tests/support/shared_references.h"
#include "tests/support/sound_saves.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qn;
using platform::ProcessSignal;
using platform::simulated::SimulatedDevice;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Device path of the game's data container. Every save path in these tests is relative to it, and
// host() maps it into the temporary root.
constexpr const char* kContainer = "/var/mobile/Containers/Data/Application/0A1B";
// Process id given to the front application. RestoreKillsTheGameAndPutsTheBackupBack expects the
// kill signal to go to exactly this pid.
constexpr int kGamePid = 412;

class ApplicationTest : public ::testing::Test {
protected:
    // Debug output must be on for the log lines the tests check to be written. TearDown turns it
    // off again because the Debug instance is shared.
    void SetUp() override { fundamental::Debug::instance().set_enable(true); }
    void TearDown() override { fundamental::Debug::instance().set_enable(false); }

    // Replaces whatever was in front. Nullopt leaves no application in front; an identifier runs
    // as kGamePid with kContainer as its data folder.
    void put_in_front(std::optional<std::string> bundle_identifier) {
        env.device.change([&](SimulatedDevice::State& s) {
            // The reset comes first so that a nullopt case clears the application left by the
            // previous case.
            s.front.reset();
            if (bundle_identifier) s.front = SimulatedDevice::Application{kGamePid, *bundle_identifier, kContainer};
        });
    }

    // Maps a container-relative path such as /Documents/001.bin to the real file under the
    // temporary root.
    std::filesystem::path host(const std::string& relative) const {
        return root.host(std::string(kContainer) + relative);
    }

    void write(const std::string& relative, const std::string& content) const {
        // Parent folders are created first, because a freshly wiped container holds none.
        std::filesystem::create_directories(host(relative).parent_path());
        std::ofstream(host(relative), std::ios::binary) << content;
    }

    std::optional<std::string> read(const std::string& relative) const { return read_host(host(relative)); }

    // Reads the whole file as binary. Nullopt when it cannot be opened, so a missing file is told
    // apart from an empty one.
    static std::optional<std::string> read_host(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Walks the whole root, not just the container, and keeps paths whose last extension is
    // exactly .bak.
    std::vector<std::filesystem::path> backups() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root.folder())) {
            if (entry.path().extension() == ".bak") found.push_back(entry.path());
        }
        return found;
    }

    // The texts of the log lines, without thread and time.
    std::vector<std::string> log_texts() const {
        std::vector<std::string> texts;
        // Keeps the text after the first ': '. If a line had none, find gives npos, and npos + 2
        // wraps to 1, so only the first character is dropped.
        for (const auto& line : env.log.lines()) texts.push_back(line.substr(line.find(": ") + 2));
        return texts;
    }

    // Simulated device, log and process record seen by the code under test. Tests change the front
    // application and read log lines and sent signals through it.
    platform::simulated::Environment env;
    // Temporary folder standing for the device file system. host() turns device paths into paths
    // inside it.
    platform::simulated::TemporaryDeviceRoot root;
};

// The table shows matching by fragments of the identifier, so "tos" inside "mobilephotos" gives
// TOS. It also shows that case matters: "Gunntama" is MASM while "gunntama" is no game.
TEST_F(ApplicationTest, DetectsTheGameByBundleIdentifier) {
    struct Case {
        std::optional<std::string> bundle_identifier;
        GameType expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, GameType::NoGame},
        {"com.madhead.tos", GameType::TOS},
        {"com.madhead.shenmo", GameType::TOS},
        {"com.apple.mobilephotos", GameType::TOS}, // "tos" inside another word still counts
        {"jp.gungho.pad", GameType::PAD},
        {"jp.gungho.pad.sango", GameType::PAD},
        {"com.example.sanguo-puzzle", GameType::SANGOPUZZLE},
        {"jp.example.sangokushi-puzzle", GameType::SANGOPUZZLE},
        {"com.meiyugames.sgz", GameType::SANGOPUZZLE},
        {"com.example.sango", GameType::SANGO},
        {"com.example.masm", GameType::MASM},
        {"jp.example.Gunntama", GameType::MASM},
        {"jp.example.gunntama", GameType::NoGame},
        {"com.example.killmeagain", GameType::KMA},
        {"com.apple.mobilesafari", GameType::NoGame},
    };
    for (const auto& c : cases) {
        // Names the identifier in any failure, since all cases run inside one test.
        SCOPED_TRACE(c.bundle_identifier.value_or("(none)"));
        put_in_front(c.bundle_identifier);
        EXPECT_EQ(Application::instance().application(), c.expected);
        // on_appliction must agree with application(): true for every detected game, false for
        // NoGame.
        EXPECT_EQ(Application::instance().on_appliction(), c.expected != GameType::NoGame);
    }
}

// Detection alone writes the identifier to the log, with no separate logging call.
TEST_F(ApplicationTest, LogsTheIdentifierAtEachDetection) {
    put_in_front("com.madhead.tos");
    Application::instance().application();
    EXPECT_THAT(log_texts(), Contains("application : com.madhead.tos"));
}

// A second backup replaces the first, so the .bak holds the newer content.
TEST_F(ApplicationTest, BackupTwiceKeepsTheLatestSave) {
    put_in_front("com.example.sango");
    write("/Documents/001.bin", "first");
    Application::instance().backup();
    write("/Documents/001.bin", "second");
    Application::instance().backup();
    EXPECT_EQ(read("/Documents/001.bin.bak"), "second");
}

// For TOS the save is the preference list named after the identifier. It is backed up beside
// itself with .bak appended.
TEST_F(ApplicationTest, BackupOfTheTosPreferenceFile) {
    put_in_front("com.madhead.tos");
    const std::string save = platform::plist::to_xml(platform::plist::Dictionary{{"stage", 3}});
    write("/Library/Preferences/com.madhead.tos.plist", save);
    Application::instance().backup();
    EXPECT_EQ(read("/Library/Preferences/com.madhead.tos.plist.bak"), save);
}

// Builds an XML list nested depth arrays deep; depth 2 gives
// <plist><array><array></array></array></plist>. The test below uses 30000 to check that a very
// deep list is still copied whole.
std::string nested_arrays(int depth) {
    std::string xml = "<plist>";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
}

// Each case plants a link or a folder where backup expects a plain file. The file outside the
// container must stay unchanged, and unless the .bak is itself a link it must hold either the
// earlier good backup or the new save.
TEST_F(ApplicationTest, HostileSaveFoldersNeverCostTheBackupOrAFileOutside) {
    const std::string good = platform::plist::to_xml(platform::plist::Dictionary{{"stage", 3}});
    const std::filesystem::path outside = root.host("/var/mobile/outside.txt");
    struct Case {
        const char* name;
        std::string backup_after; // empty: the good backup stays
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"a link at the old temporary name", "new save",
         [&] {
             write("/Documents/001.bin", "new save");
             std::filesystem::create_symlink(outside, host("/Documents/001.bin.bak.partial"));
         }},
        {"a link as the save", "", [&] { std::filesystem::create_symlink(outside, host("/Documents/001.bin")); }},
        {"a link as the backup", "",
         [&] {
             write("/Documents/001.bin", "new save");
             std::filesystem::remove(host("/Documents/001.bin.bak"));
             std::filesystem::create_symlink(outside, host("/Documents/001.bin.bak"));
         }},
        {"a folder as the save", "", [&] { std::filesystem::create_directories(host("/Documents/001.bin")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiped for every case so that links and folders planted by the previous case do not
        // remain.
        std::filesystem::remove_all(root.host(kContainer));
        std::filesystem::create_directories(outside.parent_path());
        std::ofstream(outside) << "outside the container";
        put_in_front("com.example.sango");
        // A good backup exists before each case, so a refused backup can be seen to leave it
        // untouched.
        write("/Documents/001.bin.bak", good);
        env.log.clear();
        c.make();

        Application::instance().backup();

        EXPECT_EQ(read_host(outside), "outside the container");
        // When the .bak is a link, reading it would follow the link outside, and that file was
        // already checked above, so the case ends here.
        if (std::filesystem::is_symlink(host("/Documents/001.bin.bak"))) continue;
        EXPECT_EQ(read("/Documents/001.bin.bak"), c.backup_after.empty() ? good : c.backup_after);
    }
}

// A save that is empty, cut short, zeroed or oversized must leave the good backup in place. Each
// case must log exactly one line giving the reason.
TEST_F(ApplicationTest, ASaveThatIsNotWholeKeepsTheLastBackupAndIsSaidOnceWithWhy) {
    const std::string tos_save = "/Library/Preferences/com.madhead.tos.plist";
    const std::string good = platform::plist::to_xml(platform::plist::Dictionary{{"stage", 3}});
    // Used below as a binary list. Dropping its last 9 bytes is expected to break its trailer.
    const std::string binary = qn::test::shared_references(2, 20);
    struct Case {
        const char* name;
        const char* game;
        std::string save;
        std::function<void(const std::filesystem::path&)> make;
        const char* said;
    };
    // Returns a maker that writes the captured bytes over the save path.
    const auto content = [](std::string bytes) {
        return [bytes](const std::filesystem::path& path) { std::ofstream(path, std::ios::binary) << bytes; };
    };
    const std::vector<Case> cases = {
        {"an empty save", "com.example.sango", "/Documents/001.bin", content(""), "001.bin is empty; nothing was copied"},
        {"an empty list", "com.madhead.tos", tos_save, content(""), "tos.plist is empty; nothing was copied"},
        {"a torn XML list", "com.madhead.tos", tos_save, content(good.substr(0, good.size() / 2)),
         "tos.plist is torn: it ends before </plist>; nothing was copied"},
        {"a torn binary list", "com.madhead.tos", tos_save, content(binary.substr(0, binary.size() - 9)),
         "tos.plist is torn: its binary trailer is missing or does not fit it; nothing was copied"},
        {"zeros where a list was", "com.madhead.tos", tos_save, content(std::string(4096, '\0')),
         "tos.plist is no property list; nothing was copied"},
        {"a save larger than any game writes", "com.example.sango", "/Documents/001.bin",
         [](const std::filesystem::path& path) {
             // Writes one byte, then grows the file to 64 MiB plus one: 67108865 bytes, one past
             // the 67108864 named in the expected message.
             std::ofstream(path) << "x";
             std::filesystem::resize_file(path, (std::uintmax_t{64} << 20) + 1);
         },
         "001.bin: is larger than 67108864 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root.host(kContainer));
        put_in_front(c.game);
        // The good backup is written first, then an empty save, then the case's content. Every
        // case therefore starts from the same backup.
        write(c.save + ".bak", good);
        write(c.save, "");
        c.make(host(c.save));
        // Cleared after setup so that only lines written by backup() are counted.
        env.log.clear();

        Application::instance().backup();

        EXPECT_EQ(read(c.save + ".bak"), good);
        const auto texts = log_texts();
        // Exactly one matching line: the reason is said once, not repeated by each step that
        // notices it.
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [&](const std::string& text) { return text.find(c.said) != std::string::npos; }),
                  1)
            << ::testing::PrintToString(texts);
    }
}

// Saves that are whole must survive backup and then restore unchanged. The cases are large, deeply
// nested, full of shared references, padded with bytes around the list, or opaque binary.
TEST_F(ApplicationTest, WholeSavesAreCopiedByteForByteWhateverValuesTheyHold) {
    const std::string tos_save = "/Library/Preferences/com.madhead.tos.plist";
    struct Case {
        const char* name;
        const char* game;
        std::string save;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"200,001 values as XML", "com.madhead.tos", tos_save, qn::test::xml_save_of(200001)},
        {"200,001 values as a binary list", "com.madhead.tos", tos_save, qn::test::binary_save_of(200001)},
        {"a deep nesting", "com.madhead.tos", tos_save, nested_arrays(30000)},
        {"references to one shared value", "com.madhead.tos", tos_save, qn::test::shared_references(8, 200)},
        {"spaces after the list", "com.madhead.tos", tos_save, "\xEF\xBB\xBF <plist><true/></plist>\r\n\n"},
        {"opaque bytes", "com.example.sango", "/Documents/001.bin", std::string("\0bin\0ary\xFF", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root.host(kContainer));
        put_in_front(c.game);
        // The container is fresh and has no earlier backup, so the .bak can only come from this
        // backup() call.
        write(c.save, c.bytes);

        Application::instance().backup();
        // EXPECT_TRUE with == reports only the label on failure, not the large byte strings.
        EXPECT_TRUE(read(c.save + ".bak") == c.bytes) << "backed up";
        // The save is changed after the backup, so restore must put the earlier bytes back.
        write(c.save, "played on");
        Application::instance().restore();
        EXPECT_TRUE(read(c.save) == c.bytes) << "restored";
    }
}

// Each case makes the backup unusable or the save a link. Restore must then send no signal at all
// and must still log why.
TEST_F(ApplicationTest, RestoreThatCannotBeMadeKillsNothing) {
    const std::string good = platform::plist::to_xml(platform::plist::Dictionary{{"stage", 3}});
    const std::string save = "/Library/Preferences/com.madhead.tos.plist";
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"a folder as the backup", [&] { std::filesystem::create_directories(host(save + ".bak")); }},
        {"a link as the backup",
         [&] {
             write("/backup-elsewhere", good);
             std::filesystem::create_symlink(host("/backup-elsewhere"), host(save + ".bak"));
         }},
        {"a torn backup", [&] { write(save + ".bak", good.substr(0, 20)); }},
        {"a link as the save",
         [&] {
             write(save + ".bak", good);
             std::filesystem::remove(host(save));
             std::filesystem::create_symlink(root.host("/var/mobile/outside.txt"), host(save));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root.host(kContainer));
        put_in_front("com.madhead.tos");
        write(save, "current");
        c.make();

        Application::instance().restore();

        // An empty record means the game was not killed for a restore that then failed.
        EXPECT_THAT(env.processes.sent(), IsEmpty());
        EXPECT_FALSE(log_texts().empty());
    }
}

// A link anywhere on the way to the save, from the Preferences folder up to
// /var/mobile/Containers, must stop backup, restore and information alike. Each refusal is logged
// as a line naming the linked folder.
TEST_F(ApplicationTest, ALinkedFolderOnTheWayToTheSaveIsNeverFollowed) {
    const std::string good = platform::plist::to_xml(platform::plist::Dictionary{{"stage", 3}});
    const std::string planted = platform::plist::to_xml(platform::plist::Dictionary{{"stage", 99}});
    const std::filesystem::path outside = root.host("/var/mobile/outside");
    const std::string container = kContainer;
    struct Case {
        const char* game;
        std::string save;
        std::string linked; // the device path of the folder that is a link
    };
    const std::vector<Case> cases = {
        {"com.madhead.tos", "/Library/Preferences/com.madhead.tos.plist", container + "/Library/Preferences"},
        {"com.madhead.tos", "/Library/Preferences/com.madhead.tos.plist", container + "/Library"},
        {"com.example.sango", "/Documents/001.bin", container + "/Documents"},
        {"com.madhead.tos", "/Library/Preferences/com.madhead.tos.plist", container},
        {"com.madhead.tos", "/Library/Preferences/com.madhead.tos.plist", "/var/mobile/Containers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linked);
        // The whole containers tree is removed, since one case turns /var/mobile/Containers itself
        // into a link.
        std::filesystem::remove_all(root.host("/var/mobile/Containers"));
        std::filesystem::remove_all(outside);
        put_in_front(c.game);
        // The folder the link leads to holds a save and a planted backup.
        const std::filesystem::path save_outside =
            outside / std::filesystem::path(container + c.save).lexically_relative(c.linked);
        std::filesystem::create_directories(save_outside.parent_path());
        std::ofstream(save_outside) << good;
        // The planted backup holds stage 99 rather than 3, so a restore through the link would
        // change the save.
        std::ofstream(save_outside.string() + ".bak") << planted;
        std::filesystem::create_directories(root.host(c.linked).parent_path());
        std::filesystem::create_symlink(outside, root.host(c.linked));
        env.log.clear();

        Application::instance().backup();
        Application::instance().restore();
        const auto information = Application::instance().information();

        EXPECT_EQ(read_host(save_outside), good) << "restore copied nothing over the save";
        EXPECT_EQ(read_host(save_outside.string() + ".bak"), planted) << "backup wrote nothing there";
        EXPECT_THAT(env.processes.sent(), IsEmpty());
        EXPECT_FALSE(information);
        const auto texts = log_texts();
        // Three refusal lines are expected, one each for backup, restore and information.
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [&](const std::string& text) {
                                    return text == "save folder refused: " + root.host(c.linked).string() +
                                                       ": is a symbolic link";
                                }),
                  3)
            << "one line for each of the three";
    }
}

// The link points to a readable dictionary inside the container, yet information still refuses it.
TEST_F(ApplicationTest, InformationNeverReadsASaveThatIsALink) {
    put_in_front("com.madhead.tos");
    const std::string save = "/Library/Preferences/com.madhead.tos.plist";
    write("/elsewhere.plist", platform::plist::to_xml(platform::plist::Dictionary{{"battle", "cached"}}));
    std::filesystem::create_directories(host(save).parent_path());
    std::filesystem::create_symlink(host("/elsewhere.plist"), host(save));

    EXPECT_FALSE(Application::instance().information());
    EXPECT_THAT(log_texts(), Contains(::testing::HasSubstr("is a symbolic link")));
}

// Backup and restore both run while the disk is simulated as full. Neither may damage the save or
// the backup, no kill may be sent, and no extra .bak file may remain.
TEST_F(ApplicationTest, AFullDiskKeepsTheBackupTheSaveAndTheGame) {
    put_in_front("com.example.sango");
    write("/Documents/001.bin", std::string(4096, 's'));
    write("/Documents/001.bin.bak", std::string(4096, 'b'));
    {
        const test::FullDisk full(1024);
        Application::instance().backup();
        Application::instance().restore();
    }
    EXPECT_EQ(read("/Documents/001.bin.bak"), std::string(4096, 'b'));
    EXPECT_EQ(read("/Documents/001.bin"), std::string(4096, 's'));
    EXPECT_THAT(env.processes.sent(), IsEmpty());
    // Only the one .bak path is found, so no other .bak file was left under the root.
    EXPECT_THAT(backups(), ElementsAre(host("/Documents/001.bin.bak"))); // no temporary left behind
}

// With no save to copy, backup leaves the existing .bak as it was.
TEST_F(ApplicationTest, BackupWithoutASaveFileKeepsTheLastBackup) {
    put_in_front("com.example.sango");
    write("/Documents/001.bin.bak", "good");
    Application::instance().backup();
    EXPECT_EQ(read("/Documents/001.bin.bak"), "good");
}

// No front app, PAD, and a TOS-like identifier holding .. are all unsupported. No .bak may appear
// anywhere, and the log must say so.
TEST_F(ApplicationTest, GamesWithoutASaveFileAreNotBackedUp) {
    for (const std::optional<std::string>& id :
         {std::optional<std::string>{}, std::optional<std::string>{"jp.gungho.pad"},
          // an identifier that would lead out of the preference folder
          std::optional<std::string>{"tos/../../../Documents/001"}}) {
        SCOPED_TRACE(id.value_or("(none)"));
        env.log.clear();
        put_in_front(id);
        // Both a .bin and a .plist save are written, so a backup of either kind would show up in
        // backups().
        write("/Documents/001.bin", "save");
        write("/Documents/001.plist", "save");
        Application::instance().backup();
        Application::instance().restore();
        EXPECT_THAT(backups(), IsEmpty());
        EXPECT_THAT(log_texts(), Contains("backup not support the game"));
    }
    // Checked once after the loop: no restore in any case sent a signal.
    EXPECT_THAT(env.processes.sent(), IsEmpty());
}

// Without a backup, restore neither kills the game nor touches the save.
TEST_F(ApplicationTest, RestoreWithoutABackupKillsNothing) {
    put_in_front("com.example.sango");
    write("/Documents/001.bin", "current");
    Application::instance().restore();
    EXPECT_THAT(env.processes.sent(), IsEmpty());
    EXPECT_EQ(read("/Documents/001.bin"), "current");
}

// Restore kills the front game's pid and copies the backup over the save, keeping the .bak.
TEST_F(ApplicationTest, RestoreKillsTheGameAndPutsTheBackupBack) {
    put_in_front("com.example.sango");
    write("/Documents/001.bin", "current");
    write("/Documents/001.bin.bak", "saved");
    Application::instance().restore();
    EXPECT_THAT(env.processes.sent(), ElementsAre(std::pair{kGamePid, ProcessSignal::kill}));
    EXPECT_EQ(read("/Documents/001.bin"), "saved");
    EXPECT_EQ(read("/Documents/001.bin.bak"), "saved");
}

// A missing save does not stop restore; the backup is copied into its place.
TEST_F(ApplicationTest, RestoreWithoutASaveFileStillRestores) {
    put_in_front("com.example.sango");
    write("/Documents/001.bin.bak", "saved");
    Application::instance().restore();
    EXPECT_EQ(read("/Documents/001.bin"), "saved");
}

// Information yields the save only as a readable dictionary. Plain text, the shared-reference
// list, an array and a missing file all give none.
TEST_F(ApplicationTest, InformationIsTheSaveFileAsADictionary) {
    put_in_front("com.madhead.tos");
    const std::string save = "/Library/Preferences/com.madhead.tos.plist";
    ASSERT_TRUE(platform::plist::write_file(std::string(kContainer) + save,
                                            platform::plist::Dictionary{{"battle", "cached"}}));
    const auto information = Application::instance().information();
    ASSERT_TRUE(information);
    EXPECT_EQ(*information, (platform::plist::Dictionary{{"battle", "cached"}}));

    write(save, "not a property list");
    EXPECT_FALSE(Application::instance().information());
    write(save, qn::test::shared_references(8, 200));
    EXPECT_FALSE(Application::instance().information());
    ASSERT_TRUE(platform::plist::write_file(std::string(kContainer) + save, platform::plist::Array{1, 2}));
    EXPECT_FALSE(Application::instance().information());
    std::filesystem::remove(host(save));
    EXPECT_FALSE(Application::instance().information());
}

// PAD has no information file path, so nothing is returned and the log says so.
TEST_F(ApplicationTest, NoInformationWithoutASaveFilePath) {
    put_in_front("jp.gungho.pad");
    EXPECT_FALSE(Application::instance().information());
    EXPECT_THAT(log_texts(), Contains("not find information file"));
}

} // namespace
