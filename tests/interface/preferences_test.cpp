/*
 * Tests the preference store, which keeps its dictionary in a property-list file under a temporary
 * device root. reload() reads the file, adds any missing default and writes the result back, as
 * XML unless that form would be too large, then binary; a file it cannot read is moved aside under
 * a ".corrupt" name and replaced by the defaults. qreload() only reads, setContent() replaces the
 * values in use, reset() writes, and each accessor clamps or defaults what it reads. The fixture
 * plants raw bytes or dictionaries, reads back what was stored and counts lines in the simulated
 * log.
 */
#include "tweak/interface/preferences.h"

#include "qn/fundamental/debug.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tests/support/binary_plist.h"
#include "tests/support/full_disk.h"
#include "tests/support/shared_references.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace plist = qn::platform::plist;
using qn::fundamental::Debug;
using qn::platform::simulated::TemporaryDeviceRoot;

// All 27 keys and values a first reload writes; a later test counts them as KeyMainloopTimer plus
// 26 others. The function-local static is built once and shared by every test.
const plist::Dictionary& every_default() {
    static const plist::Dictionary defaults{
        {"KeyGesture", 0},
        {"KeyMainloopTimer", 5},
        {"KeyMainloopDelay", 0},
        {"KeyMaxDepth", 32},
        {"KeyAlgorithmComplexity", 256},
        {"KeyDecodeTolerance", 2},
        {"KeyMinCombo", 0},
        {"KeyMaxDuration", 2000},
        {"KeyMinMove", 75},
        {"KeyMaxAvoidTrail", 255},
        {"KeyPauseGame", true},
        {"KeyStopPanningCancel", true},
        {"KeyMenuZoomIn", true},
        {"KeyLanguage", "auto"},
        {"KeyTouchMode", 0},
        {"KeyAllowGAReport", false},
        {"KeyFixQMenu", false},
        {"KeyFillAD", false},
        {"KeyNormalSetting", true},
        {"KeyGameSetting", true},
        {"KeyStrategy1Setting", true},
        {"KeyStrategy2Setting", true},
        {"KeySpecialSetting", true},
        {"KeyDragonaryCraftSetting", true},
        {"KeyBabylonSetting", true},
        {"KeyFunctionSetting", true},
        {"KeyGameInformation", true},
    };
    return defaults;
}

// insert_or_assign lets a change replace a default and also add a key it lacks:
// with(every_default(), {{"KeyExtra", "kept"}}) has 28 keys.
plist::Dictionary with(plist::Dictionary dictionary, const plist::Dictionary& changes) {
    for (const auto& [key, value] : changes) dictionary.insert_or_assign(key, value);
    return dictionary;
}

// A binary property list {"KeyMainloopTimer": 12, "Note": `length` times
// "&"}, which XML writes five times as long: "&amp;".
std::string binary_with_ampersands(std::size_t length) {
    using qn::test::marker;
    return qn::test::BinaryList{{std::string("\xD2\x01\x02\x03\x04", 5), marker(0x5, 16) + "KeyMainloopTimer",
                                 marker(0x5, 4) + "Note", std::string("\x10\x0C", 2),
                                 marker(0x5, length, 4) + std::string(length, '&')}}
        .bytes();
}

class PreferencesTest : public ::testing::Test {
protected:
    // Debug output is turned on for each test and off after it, so the setting does not carry into
    // other tests.
    void SetUp() override { Debug::instance().set_enable(true); }
    void TearDown() override { Debug::instance().set_enable(false); }

    // The real file on the host behind the store's device path.
    std::filesystem::path host_file() const { return root.host(QNPreferences::kPath); }
    // An ASSERT inside a helper returns only from the helper; the failure is recorded but the
    // calling test carries on.
    void store(const plist::Dictionary& dictionary) const {
        ASSERT_TRUE(plist::write_file(QNPreferences::kPath, dictionary));
    }
    void store_bytes(const std::string& bytes) const {
        // Parent folders are made first, since a fresh root need not have them; the bytes bypass
        // the plist writer so any content can be planted.
        std::filesystem::create_directories(host_file().parent_path());
        std::ofstream(host_file(), std::ios::binary) << bytes;
    }
    void take_every_name_to_put_it_aside() const {
        // Creates ".corrupt" for n = 1 and ".corrupt-2" up to ".corrupt-100", so that, as the
        // tests below expect, no name is free to put a bad file aside.
        for (int n = 1; n <= 100; ++n) {
            auto taken = host_file();
            std::ofstream(taken += n == 1 ? ".corrupt" : ".corrupt-" + std::to_string(n));
        }
    }
    static std::string bytes_of(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        // rest_of reads from wherever the stream stands to its end, which lets a test finish a
        // stream opened before a rewrite.
        return rest_of(file);
    }
    static std::string rest_of(std::istream& in) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // A missing or unreadable file yields an empty array, which never equals a dictionary, so
    // comparisons fail rather than throw.
    static plist::Value stored() { return plist::read_file(QNPreferences::kPath).value_or(plist::Array{}); }
    bool log_mentions(const std::string& text) const { return times_logged(text) > 0; }
    // Counts matching lines so tests can require a message exactly once, not merely present.
    std::ptrdiff_t times_logged(const std::string& text) const {
        const std::vector<std::string> lines = env.log.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // env is declared first, so the simulated environment exists before the root and before the
    // store reference is taken; app_preference() hands back one shared store, whose state each
    // test sets through reload() or setContent().
    qn::platform::simulated::Environment env;
    TemporaryDeviceRoot root;
    QNPreferences& preferences = app_preference();
};

TEST_F(PreferencesTest, FirstStartWritesEveryDefaultAsXml) {
    // With no file yet, reload() writes every default and reads them back.
    ASSERT_TRUE(preferences.reload());

    EXPECT_EQ(stored(), plist::Value(every_default()));
    EXPECT_EQ(bytes_of(host_file()).rfind("<?xml", 0), 0u);
    EXPECT_EQ(preferences.content(), every_default());
    EXPECT_EQ(preferences.language(), "auto");
    EXPECT_TRUE(preferences.pauseGame());
    EXPECT_EQ(preferences.mainloopTimer(), 5.0f);
    // KeyMinMove is held in thousandths: the default 75 reads as 0.075.
    EXPECT_EQ(preferences.minMove(), 0.075f);
}

TEST_F(PreferencesTest, PartialFileKeepsItsValuesAndGainsTheMissingKeys) {
    store({{"KeyMainloopTimer", 12}, {"KeyMaxDepth", 100}});
    ASSERT_TRUE(preferences.reload());

    // Out-of-range values stay in the file; only the accessor clamps.
    EXPECT_EQ(stored(), plist::Value(with(every_default(), {{"KeyMainloopTimer", 12}, {"KeyMaxDepth", 100}})));
    EXPECT_EQ(preferences.mainloopTimer(), 12.0f);
    // 100 is above maxDepth's range, so the accessor reads 64 while the file keeps 100.
    EXPECT_EQ(preferences.maxDepth(), 64);
}

TEST_F(PreferencesTest, ReadsABinaryFile) {
    // {KeyLanguage: "ja", KeyMainloopTimer: 12, KeyPauseGame: false}
    const unsigned char binary[] = {
        0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x30, 0x30, 0xd3, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x5b, 0x4b, 0x65,
        0x79, 0x4c, 0x61, 0x6e, 0x67, 0x75, 0x61, 0x67, 0x65, 0x5f, 0x10, 0x10, 0x4b, 0x65, 0x79, 0x4d, 0x61, 0x69,
        0x6e, 0x6c, 0x6f, 0x6f, 0x70, 0x54, 0x69, 0x6d, 0x65, 0x72, 0x5c, 0x4b, 0x65, 0x79, 0x50, 0x61, 0x75, 0x73,
        0x65, 0x47, 0x61, 0x6d, 0x65, 0x52, 0x6a, 0x61, 0x10, 0x0c, 0x08, 0x08, 0x0f, 0x1b, 0x2e, 0x3b, 0x3e, 0x40,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x41};
    // The binary bytes are planted as they are; after reading, the store writes the file back as
    // XML with the defaults added.
    store_bytes({reinterpret_cast<const char*>(binary), sizeof binary});
    ASSERT_TRUE(preferences.reload());

    EXPECT_EQ(preferences.language(), "ja");
    EXPECT_EQ(preferences.mainloopTimer(), 12.0f);
    EXPECT_FALSE(preferences.pauseGame());
    EXPECT_EQ(bytes_of(host_file()).rfind("<?xml", 0), 0u);
    EXPECT_EQ(stored(),
              plist::Value(with(every_default(),
                                {{"KeyLanguage", "ja"}, {"KeyMainloopTimer", 12}, {"KeyPauseGame", false}})));
}

// A file's own values, in keys the system does not own, are written back
// as they were whenever it rewrites the file, each in its own form.
TEST_F(PreferencesTest, EveryValueOfTheFileIsKeptThroughARewrite) {
    using namespace std::string_literals;
    using qn::test::big_endian;
    // A binary list of one key and its value, each an object as written here.
    const auto binary = [](const std::string& key, const std::string& value) {
        // Wraps one key object and one value object in a one-entry dictionary built with
        // qn::test::BinaryList.
        return qn::test::BinaryList{{"\xD1\x01\x02"s, key, value}}.bytes();
    };
    const auto xml = [](const std::string& value) {
        // The same one entry in XML, without a declaration.
        return "<plist><dict><key>Theirs</key>" + value + "</dict></plist>";
    };
    constexpr double kYear2100 = 3'124'137'600; // seconds from 2001
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        std::string file;
        plist::Dictionary theirs;
    };
    // In the last case 13 << 20 is 13,631,488 bytes; XML holds data as base64, four characters for
    // every three bytes, about 17 MB.
    const std::vector<Case> cases = {
        {"a date of 2100 in XML", xml("<date>2100-01-01T00:00:00Z</date>"), {{"Theirs", plist::Date{kYear2100}}}},
        {"the largest unsigned integer in XML", xml("<integer>18446744073709551615</integer>"),
         {{"Theirs", kLargest}}},
        {"a date of 2100 and a quarter second, binary", binary("\x56Theirs"s, "\x33" + big_endian(std::bit_cast<std::uint64_t>(kYear2100 + 0.25), 8)),
         {{"Theirs", plist::Date{kYear2100 + 0.25}}}},
        {"the largest unsigned integer, binary", binary("\x56Theirs"s, "\x14" + big_endian(0, 8) + big_endian(kLargest, 8)),
         {{"Theirs", kLargest}}},
        {"an ASCII string holding NUL, binary", binary("\x56Theirs"s, "\x53" "a\0b"s), {{"Theirs", "a\0b"s}}},
        {"a UTF-16 string with a lone surrogate, binary", binary("\x56Theirs"s, "\x62\xDC\x00\x00x"s),
         {{"Theirs", "\xED\xB0\x80x"s}}},
        {"a key holding NUL, binary", binary("\x53K\0y"s, "\x09"s), {{"K\0y"s, true}}},
        {"a string holding an escape and U+0001, binary", binary("\x56Theirs"s, "\x53\x1b[\x01"s),
         {{"Theirs", "\x1b[\x01"s}}},
        {"a key holding U+FFFE, binary", binary("\x61\xFF\xFE"s, "\x09"s), {{"\xEF\xBF\xBE"s, true}}},
        {"13 MB of data, binary, which XML writes in 17 MB",
         binary("\x56Theirs"s, "\x4F\x12"s + big_endian(13u << 20, 4) + std::string(13u << 20, 'x')),
         {{"Theirs", plist::Data(13u << 20, 'x')}}},
    };
    // Each case is read and written back, then read and written again: the value must survive both
    // passes unchanged, with no message about the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.log.clear();
        store_bytes(c.file);
        ASSERT_TRUE(preferences.reload());
        EXPECT_EQ(stored(), plist::Value(with(every_default(), c.theirs)));
        ASSERT_TRUE(preferences.reload());
        EXPECT_EQ(stored(), plist::Value(with(every_default(), c.theirs)));
        EXPECT_FALSE(log_mentions("preference file")) << "nothing to say";
    }
}

// One clamping case: the key, the value stored, the accessor to read through and the expected
// result. Results are widened to double so float and integer accessors share one table.
struct Clamp {
    const char* key;
    plist::Value stored;
    std::function<double(const QNPreferences&)> accessor;
    double expected;
};

TEST_F(PreferencesTest, AccessorsClampWhatTheyRead) {
    const auto timer = [](const QNPreferences& p) { return p.mainloopTimer(); };
    const auto delay = [](const QNPreferences& p) { return p.mainloopDelay(); };
    const auto duration = [](const QNPreferences& p) { return p.maxDuration(); };
    const auto move = [](const QNPreferences& p) { return p.minMove(); };
    const auto depth = [](const QNPreferences& p) { return p.maxDepth(); };
    const auto complexity = [](const QNPreferences& p) { return p.algorithmComplexity(); };
    const auto tolerance = [](const QNPreferences& p) { return p.decodeTolerance(); };
    const auto combo = [](const QNPreferences& p) { return p.minCombo(); };
    const auto trail = [](const QNPreferences& p) { return p.maxAvoidTrail(); };
    const auto gesture = [](const QNPreferences& p) { return p.gesture(); };
    // Ranges traced from the cases: the timer 1 to 20, the delay up to 10, maxDuration stored in
    // milliseconds and read in seconds between 0.9 and 4 (500 reads 0.9, even 1e300 reads 4),
    // minMove in thousandths between 0.03 and 0.18, maxDepth 16 to 64 with 40.7 truncated to 40,
    // complexity up to 512, tolerance from 0, minCombo up to 6, maxAvoidTrail from 6. The gesture
    // is not clamped.
    const Clamp cases[] = {
        {"KeyMainloopTimer", 0, timer, 1.0f},
        {"KeyMainloopTimer", 25, timer, 20.0f},
        {"KeyMainloopTimer", 2.5, timer, 2.5f},
        {"KeyMainloopDelay", 11, delay, 10.0f},
        {"KeyMaxDuration", 500, duration, 0.9f},
        {"KeyMaxDuration", 5000, duration, 4.0f},
        {"KeyMaxDuration", 1e300, duration, 4.0f},
        {"KeyMinMove", 10, move, 0.03f},
        {"KeyMinMove", 250, move, 0.18f},
        {"KeyMinMove", 100, move, 0.1f},
        {"KeyMaxDepth", 100, depth, 64},
        {"KeyMaxDepth", 8, depth, 16},
        {"KeyMaxDepth", 40.7, depth, 40},
        {"KeyAlgorithmComplexity", 1000, complexity, 512},
        {"KeyDecodeTolerance", -1, tolerance, 0},
        {"KeyMinCombo", 9, combo, 6},
        {"KeyMaxAvoidTrail", 3, trail, 6},
        {"KeyGesture", 1000, gesture, 1000},
    };
    for (const auto& c : cases) {
        // Each case starts from every default with only its own key changed.
        preferences.setContent(with(every_default(), {{c.key, c.stored}}));
        EXPECT_EQ(c.accessor(preferences), c.expected) << c.key;
    }
}

TEST_F(PreferencesTest, MissingKeysReadAsZeroThroughTheClamp) {
    // An empty dictionary and no content at all behave alike: each missing number reads as 0 and
    // is then clamped, so the timer reads 1, the duration 0.9 and the depth 16, while booleans
    // read false and the language has no value.
    for (const auto& content : {std::optional<plist::Dictionary>(plist::Dictionary{}),
                                std::optional<plist::Dictionary>()}) {
        preferences.setContent(content);
        EXPECT_EQ(preferences.mainloopTimer(), 1.0f);
        EXPECT_EQ(preferences.maxDuration(), 0.9f);
        EXPECT_EQ(preferences.maxDepth(), 16);
        EXPECT_EQ(preferences.gesture(), 0);
        EXPECT_FALSE(preferences.pauseGame());
        EXPECT_FALSE(preferences.showGameInformation());
        EXPECT_EQ(preferences.language(), std::nullopt);
    }
}

TEST_F(PreferencesTest, AValueOfTheWrongTypeReadsAsItsDefault) {
    // A value of the wrong type reads as the key's default, not as 0: "fast" gives the timer 5,
    // data gives maxDepth 32, a string gives pauseGame true and a number gives the language
    // "auto"; NaN counts as wrong too, so minMove reads 0.075.
    preferences.setContent(plist::Dictionary{{"KeyMainloopTimer", "fast"},
                                             {"KeyMaxDepth", plist::Data{1, 2}},
                                             {"KeyPauseGame", "no"},
                                             {"KeyLanguage", 3},
                                             {"KeyMinMove", std::nan("")},
                                             {"KeyFillAD", 7}});
    EXPECT_EQ(preferences.mainloopTimer(), 5.0f);
    EXPECT_EQ(preferences.maxDepth(), 32);
    EXPECT_TRUE(preferences.pauseGame());
    EXPECT_EQ(preferences.language(), "auto");
    EXPECT_EQ(preferences.minMove(), 0.075f);
    // Any number is a boolean's right type.
    EXPECT_TRUE(preferences.fillAD());
}

TEST_F(PreferencesTest, ResetWritesTheDefaultsAndKeepsExtraKeysOnlyWithoutClear) {
    // customised already holds every default, so reset(false) leaves it as it is, KeyExtra
    // included, while reset(true) drops both the 12 and KeyExtra.
    const plist::Dictionary customised = with(every_default(), {{"KeyMainloopTimer", 12}, {"KeyExtra", "kept"}});
    for (const bool clear : {true, false}) {
        store(customised);
        ASSERT_TRUE(preferences.reload());
        ASSERT_TRUE(preferences.reset(clear));

        const plist::Dictionary expected = clear ? every_default() : customised;
        EXPECT_EQ(preferences.content(), expected) << clear;
        EXPECT_EQ(stored(), plist::Value(expected)) << clear;
    }
}

TEST_F(PreferencesTest, AnUnreadableFileIsPutAsideLoggedAndReplacedByTheDefaults) {
    const std::string garbage = "<plist><dict><key>KeyMainloopTimer</key>";
    const std::string not_a_dictionary = plist::to_xml(plist::Array{1, 2});
    // The first file is cut short inside its dictionary and the second is well-formed XML of an
    // array; both are refused.
    store_bytes(garbage);
    ASSERT_TRUE(preferences.reload());
    store_bytes(not_a_dictionary);
    ASSERT_TRUE(preferences.reload());

    EXPECT_EQ(preferences.content(), every_default());
    EXPECT_EQ(stored(), plist::Value(every_default()));
    // A second bad file does not replace the first kept copy.
    auto aside = host_file();
    // The first went to ".corrupt", so the second, finding that name taken, went to ".corrupt-2".
    EXPECT_EQ(bytes_of(aside += ".corrupt"), garbage);
    aside = host_file();
    EXPECT_EQ(bytes_of(aside += ".corrupt-2"), not_a_dictionary);
    EXPECT_TRUE(log_mentions("com.norvel.QNVarnholt.plist is unreadable"));
    EXPECT_TRUE(log_mentions("kept it as com.norvel.QNVarnholt.plist.corrupt and starting from the defaults"));
}

TEST_F(PreferencesTest, AnUnreadableFileThatCannotBePutAsideIsLeftAloneAndTheDefaultsApply) {
    const std::string garbage = "not a property list";
    store_bytes(garbage);
    take_every_name_to_put_it_aside();

    // With every aside name taken, reload() reports failure, yet the defaults are in use and the
    // bad file stays byte for byte.
    EXPECT_FALSE(preferences.reload());
    EXPECT_EQ(preferences.content(), every_default());
    EXPECT_EQ(preferences.mainloopTimer(), 5.0f);
    EXPECT_EQ(bytes_of(host_file()), garbage);
    EXPECT_TRUE(log_mentions("could not be put aside"));
}

TEST_F(PreferencesTest, AFileLeftAloneIsNeverWrittenAndThatIsSaidOnce) {
    const std::string garbage = "not a property list";
    store_bytes(garbage);
    take_every_name_to_put_it_aside();
    struct Case {
        const char* writer;
        std::function<void()> write;
    };
    // Four ways to write, each tried in two rounds: eight attempts, none of which may touch the
    // file.
    const std::vector<Case> cases = {
        {"a reload", [&] { preferences.reload(); }},
        {"values set, as the command line sets them",
         [&] {
             // content() is optional; a changed copy passed back through setContent() is how
             // values are set before reset(false) writes them.
             auto content = *preferences.content();
             content["KeyFillAD"] = true;
             preferences.setContent(content);
             preferences.reset(false);
         }},
        {"the restore row", [&] { preferences.reset(true); }},
        {"a quick reload, then a write",
         [&] {
             preferences.qreload();
             preferences.reset(false);
         }},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.writer);
            c.write();
            EXPECT_EQ(bytes_of(host_file()), garbage);
        }
    }
    // Across the eight attempts each message appears once.
    EXPECT_EQ(times_logged("leaving the file alone"), 1);
    EXPECT_EQ(times_logged("is left alone; the preferences were not written"), 1);

    // Once a name is free the next write puts the file aside first.
    auto freed = host_file();
    // Freeing ".corrupt-7" lets the next write move the bad file there first.
    std::filesystem::remove(freed += ".corrupt-7");
    EXPECT_TRUE(preferences.reset(true));
    EXPECT_EQ(bytes_of(freed), garbage);
    EXPECT_EQ(stored(), plist::Value(every_default()));

    // Left alone again, then removed: written afresh, it is the model's own.
    store_bytes(garbage);
    // All hundred names are taken again, ".corrupt-7" included, so this file is left alone; once
    // it is removed nothing needs putting aside and reset(false) writes the defaults in use, twice
    // over.
    EXPECT_FALSE(preferences.reload());
    std::filesystem::remove(host_file());
    EXPECT_TRUE(preferences.reset(false));
    EXPECT_TRUE(preferences.reset(false));
    EXPECT_EQ(stored(), plist::Value(every_default()));
}

TEST_F(PreferencesTest, HostileFilesArePutAsideReportedAndReplacedByTheDefaults) {
    // Nests depth empty arrays inside one another; 30000 levels are used below.
    const auto nested = [](int depth) {
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
        for (int i = 0; i < depth; ++i) xml += "<array>";
        for (int i = 0; i < depth; ++i) xml += "</array>";
        return xml + "</plist>";
    };
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Five entries that must all be refused: a folder in the file's place, an over-size file, deep
    // nesting, a link to a device, and a value shared by reference so often it would outgrow
    // memory once read.
    const std::vector<Case> cases = {
        {"a folder", [](const auto& file) { std::filesystem::create_directories(file / "inside"); }},
        {"a sparse file larger than any preference file",
         [](const auto& file) {
             std::ofstream(file) << "<plist>";
             // resize_file takes the file one byte past kMaxFileBytes without writing the data.
             std::filesystem::resize_file(file, plist::kMaxFileBytes + 1);
         }},
        {"a deep nesting", [&](const auto& file) { std::ofstream(file) << nested(30000); }},
        {"a link to a device", [](const auto& file) { std::filesystem::create_symlink("/dev/zero", file); }},
        {"references to one shared value, more than any memory once read",
         [](const auto& file) { std::ofstream(file) << qn::test::shared_references(8, 200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.log.clear();
        // Clearing the whole folder between cases frees ".corrupt" again, so each case's entry
        // lands under that name.
        std::filesystem::remove_all(host_file().parent_path());
        std::filesystem::create_directories(host_file().parent_path());
        c.make(host_file());

        ASSERT_TRUE(preferences.reload());
        EXPECT_EQ(preferences.content(), every_default());
        EXPECT_EQ(stored(), plist::Value(every_default()));
        auto aside = host_file();
        // symlink_status looks at the entry itself, so a moved link counts even though it points
        // at a device.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside += ".corrupt")));
        // The next start finds the defaults, and the file is said once.
        EXPECT_TRUE(preferences.reload());
        // Counted over both reloads: the second finds the defaults the first wrote and adds no
        // line.
        const std::vector<std::string> lines = env.log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("is unreadable") != std::string::npos; }),
                  1);
    }
}

TEST_F(PreferencesTest, NestingUpToTheLimitIsRead) {
    plist::Value deep = 1;
    // The integer 1 wrapped in kMaxDepth − 1 arrays, a nesting the test expects the reader to
    // accept.
    for (int i = 1; i < plist::kMaxDepth; ++i) deep = plist::Array{deep};
    store({{"KeyMainloopTimer", 12}, {"deep", deep}});
    ASSERT_TRUE(preferences.reload());
    EXPECT_EQ(preferences.mainloopTimer(), 12.0f);
}

TEST_F(PreferencesTest, QuickReloadOfAnUnreadableFileKeepsTheValuesInUse) {
    store({{"KeyMainloopTimer", 12}});
    ASSERT_TRUE(preferences.reload());
    store_bytes("torn <plist");
    // The torn file is neither put aside nor used: the timer stays 12 and pauseGame keeps the
    // default the earlier reload filled in.
    preferences.qreload();
    EXPECT_EQ(preferences.mainloopTimer(), 12.0f);
    EXPECT_TRUE(preferences.pauseGame());
}

TEST_F(PreferencesTest, AFailedWriteIsReportedAndLogged) {
    // A plain file where the preferences folder should be: nothing can be
    // written below it, whoever runs the test.
    const auto folder = host_file().parent_path();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder.parent_path());
    // A file named as the folder makes every write below it fail.
    std::ofstream(folder) << "in the way";

    EXPECT_FALSE(preferences.reload());
    EXPECT_EQ(preferences.content(), every_default());
    EXPECT_TRUE(log_mentions("com.norvel.QNVarnholt.plist could not be written"));
    // Reported once, not at every later write.
    env.log.clear();
    // The second failed reload logs nothing new.
    EXPECT_FALSE(preferences.reload());
    EXPECT_FALSE(log_mentions("could not be written"));
}

TEST_F(PreferencesTest, AWriteThatFailsPartWayIsSaidOnceAndLeavesTheFileAsItWas) {
    store({{"KeyMainloopTimer", 12}});
    const std::string before = bytes_of(host_file());
    {
        const qn::test::FullDisk disk(before.size());
        // While disk is in scope, each of the four reloads fails to write.
        for (int write = 0; write < 4; ++write) EXPECT_FALSE(preferences.reload());
    }
    EXPECT_EQ(bytes_of(host_file()), before);
    EXPECT_EQ(preferences.mainloopTimer(), 12.0f);
    EXPECT_EQ(times_logged("could not be written"), 1);
    // Exactly one entry in the folder: the original file, with no temporary left from a failed
    // write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host_file().parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary left behind";
}

// Written as XML, this file would be larger than the readers take: it is
// written in the binary form, which they take. (A file that grows as XML
// indents it: qn_device_case_preference_file_past_the_readers_cap.)
TEST_F(PreferencesTest, AFileTooLargeAsXmlIsWrittenInTheBinaryForm) {
    // Each "&" is one byte in the binary form but five, "&amp;", in XML, so a quarter of
    // kMaxFileBytes of them makes an XML file of about five quarters of the cap, while the binary
    // form stays under it.
    const std::size_t ampersands = plist::kMaxFileBytes / 4;
    store_bytes(binary_with_ampersands(ampersands));
    ASSERT_TRUE(preferences.reload());
    const std::string written = bytes_of(host_file());
    EXPECT_EQ(written.rfind("bplist00", 0), 0u);
    EXPECT_LE(written.size(), plist::kMaxFileBytes);
    EXPECT_EQ(stored(), plist::Value(with(every_default(), {{"KeyMainloopTimer", 12}, {"Note", std::string(ampersands, '&')}})));
    EXPECT_EQ(times_logged("could not be written"), 0);
}

// A file that was read is written back, however much it grows on the way:
// a value the binary form refers to from many places is written at each,
// and a string not all ASCII takes two bytes a character in the binary
// form (four, "&gt;", for a ">" as XML).
TEST_F(PreferencesTest, AFileThatWasReadIsWrittenBack) {
    using qn::test::marker;
    const std::size_t megabyte = std::size_t{1} << 20;
    // The leading accented letter makes the string not all ASCII, so the binary form spends two
    // bytes on each of its 8,500,001 characters, about 17 MB, and XML four on each ">", about 34
    // MB; the first case reads back as 12 copies of 1 MB.
    const std::string long_note = "\xC3\xA9" + std::string(8'500'000, '>');
    struct Case {
        const char* name;
        std::string file;
        plist::Value note;
    };
    const std::vector<Case> cases = {
        {"a note that refers to one megabyte 12 times",
         qn::test::BinaryList{{std::string("\xD2\x01\x02\x03\x04", 5), marker(0x5, 16) + "KeyMainloopTimer",
                               marker(0x5, 4) + "Note", std::string("\x10\x0C", 2),
                               marker(0xA, 12) + std::string(12, '\x05'),
                               marker(0x5, megabyte, 4) + std::string(megabyte, 'a')}}
             .bytes(),
         plist::Array(12, std::string(megabyte, 'a'))},
        {"an 8.5 MB note of one accented letter and then \">\"",
         "<plist><dict><key>KeyMainloopTimer</key><integer>12</integer><key>Note</key><string>" + long_note +
             "</string></dict></plist>",
         long_note},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.log.clear();
        store_bytes(c.file);
        ASSERT_TRUE(preferences.reload());
        EXPECT_EQ(stored(), plist::Value(with(every_default(), {{"KeyMainloopTimer", 12}, {"Note", c.note}})));
        // Growing on the way is no reason to refuse a file that was read, so nothing about it may
        // be logged.
        EXPECT_FALSE(log_mentions("preference file")) << "nothing to say";
    }
}

// The defaults added to a file make two values each: a file they would
// take past the values its readers take is refused at once, with one
// line, and put aside for the defaults; one they fit is written back, and
// read again as it was.
TEST_F(PreferencesTest, AFileTheDefaultsWouldTakePastTheReadersIsPutAsideAtOnce) {
    // The dictionary, "KeyMainloopTimer" and `keys` more: with the 26 other
    // defaults, 55 + 2 x `keys` values.
    const auto file_of = [](std::size_t keys) {
        plist::Dictionary file{{"KeyMainloopTimer", 12}};
        for (std::size_t i = 0; i < keys; ++i) file.emplace("k" + std::to_string(i), true);
        return file;
    };
    // With the 200000 values the log line below names: (200000 − 55) / 2 = 99972 keys make 55 +
    // 199944 = 199999 values, which fit; 99973 keys make 200001.
    const plist::Dictionary fits = file_of((plist::kMaxValues - 55) / 2);
    store(fits);
    ASSERT_TRUE(preferences.reload());
    EXPECT_EQ(stored(), plist::Value(with(every_default(), fits)));
    ASSERT_TRUE(preferences.reload());
    EXPECT_FALSE(log_mentions("preference file")) << "nothing to say";

    store(file_of((plist::kMaxValues - 55) / 2 + 1));
    ASSERT_TRUE(preferences.reload());
    // The oversize file is refused outright: only the defaults are written and the file goes to
    // ".corrupt".
    EXPECT_EQ(stored(), plist::Value(every_default()));
    auto aside = host_file();
    EXPECT_TRUE(std::filesystem::exists(aside += ".corrupt"));
    ASSERT_TRUE(preferences.reload());
    // The reload after it finds the defaults, so across both reloads the refusal is the only line
    // about the file.
    EXPECT_EQ(times_logged("is unreadable (with the defaults added, a reader would refuse it: more than 200000 "
                           "values once read)"),
              1);
    EXPECT_EQ(times_logged("preference file"), 1);
}

TEST_F(PreferencesTest, AFolderReachedThroughALinkIsNeitherReadNorWritten) {
    namespace fs = std::filesystem;
    const fs::path folder = host_file().parent_path();
    const fs::path outside = root.folder() / "outside";
    fs::create_directories(outside);
    const std::string theirs = plist::to_xml(plist::Dictionary{{"KeyMainloopTimer", 12}});
    std::ofstream(outside / host_file().filename()) << theirs;
    fs::remove_all(folder);
    fs::create_directories(folder.parent_path());
    // The preferences folder becomes a link to a folder outside the root.
    fs::create_directory_symlink(outside, folder);

    EXPECT_FALSE(preferences.reload());
    EXPECT_EQ(preferences.content(), every_default());
    auto content = *preferences.content();
    content["KeyFillAD"] = true;
    preferences.setContent(content);
    // setContent() still changes the values in use, yet reset() either way returns false and
    // qreload() keeps those values.
    EXPECT_FALSE(preferences.reset(false));
    preferences.qreload();
    EXPECT_TRUE(preferences.fillAD()) << "the values in use stay";
    EXPECT_FALSE(preferences.reset(true));

    // The file outside is unchanged, and that folder holds nothing new.
    EXPECT_EQ(bytes_of(outside / host_file().filename()), theirs);
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1) << "nothing made there";
    EXPECT_EQ(times_logged("Preferences: is a symbolic link"), 1);
}

TEST_F(PreferencesTest, AWriteReplacesTheFileSoAnOpenReaderKeepsTheWholeOldOne) {
    store({{"KeyMainloopTimer", 12}});
    const std::string before = bytes_of(host_file());
    // Opened before the reset, it still reads every old byte afterward, which holds when the write
    // puts a new file in place rather than rewriting the open one.
    std::ifstream reader(host_file(), std::ios::binary);

    ASSERT_TRUE(preferences.reset(true));

    EXPECT_EQ(rest_of(reader), before);
    EXPECT_EQ(stored(), plist::Value(every_default()));
}

TEST_F(PreferencesTest, QuickReloadReadsWithoutFillingInOrWriting) {
    store({{"KeyMainloopTimer", 12}});
    ASSERT_TRUE(preferences.reload());

    std::filesystem::remove(host_file());
    // With the file gone, qreload() keeps the values in use and creates nothing.
    preferences.qreload();
    EXPECT_EQ(preferences.mainloopTimer(), 12.0f);
    EXPECT_FALSE(std::filesystem::exists(host_file()));

    // Changed by the other process: the new values, and no defaults yet.
    store({{"KeyMainloopTimer", 7}});
    // A file changed elsewhere is read as it stands: 7 for the timer, pauseGame false because no
    // default is filled in, and the file untouched until reload() fills in the defaults.
    preferences.qreload();
    EXPECT_EQ(preferences.mainloopTimer(), 7.0f);
    EXPECT_FALSE(preferences.pauseGame());
    EXPECT_EQ(stored(), plist::Value(plist::Dictionary{{"KeyMainloopTimer", 7}}));

    ASSERT_TRUE(preferences.reload());
    EXPECT_TRUE(preferences.pauseGame());
}

} // namespace
