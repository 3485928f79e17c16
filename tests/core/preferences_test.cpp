/*
 * Tests Preferences, a key-value store loaded from a property list file under a temporary device
 * root. Typed getters convert booleans, numbers, texts and other values. Setters reach the file
 * only on synchronize, unreadable files give an empty store, and create shares one store per path
 * while a reference lives.
 */
#include "qn/core/preferences.h"

#include "qn/platform/property_list.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

namespace {

using qn::core::Preferences;
namespace plist = qn::platform::plist;

constexpr const char* kFile = "/var/mobile/Library/Preferences/com.example.store.plist";

struct PreferencesTest : ::testing::Test {
    qn::platform::simulated::TemporaryDeviceRoot root;
};

TEST_F(PreferencesTest, ValuesConvertAsTheDevicesNumbersAndTextsDo) {
    ASSERT_TRUE(plist::write_file(kFile, plist::Dictionary{
                                             {"flag", true},
                                             {"count", 42},
                                             {"wide", std::int64_t{0x1'0000'0005}},
                                             {"ratio", -3.7},
                                             {"text", "  12abc"},
                                             {"yes", "Yes"},
                                             {"zeros", "-0007"},
                                             {"huge", "99999999999"},
                                             {"when", plist::Date{0}},
                                         }));
    const Preferences store(kFile);
    struct Case {
        const char* key;
        bool as_bool;
        std::int32_t as_int32;
        std::uint32_t as_uint32;
        double as_double;
    };
    // Traces: 0x1'0000'0005 truncates to 5 in 32 bits but stays 4294967301 as a double. -3.7
    // truncates to -3, which as uint32 wraps to 2^32 - 3 = 4294967293. "  12abc" reads as 12,
    // skipping leading spaces and trailing letters. "Yes" is true but numerically 0. "-0007" gives
    // -7, or 4294967289 unsigned. 99999999999 clamps to INT_MAX as int32, and as uint32 is
    // 99999999999 - 23 * 2^32 = 1215752191. A date gives false and zeros.
    for (const Case& c : {
             Case{"flag", true, 1, 1, 1.0},
             Case{"count", true, 42, 42, 42.0},
             Case{"wide", true, 5, 5, 4294967301.0},
             Case{"ratio", true, -3, 4294967293u, -3.7},
             Case{"text", true, 12, 12, 12.0},
             Case{"yes", true, 0, 0, 0.0},
             Case{"zeros", true, -7, 4294967289u, -7.0},
             Case{"huge", true, INT_MAX, 1215752191u, 99999999999.0},
             Case{"when", false, 0, 0, 0.0},
             Case{"missing", false, 0, 0, 0.0},
             Case{"", false, 0, 0, 0.0},
         }) {
        EXPECT_EQ(store.get_bool(c.key), c.as_bool) << c.key;
        EXPECT_EQ(store.get_int32(c.key), c.as_int32) << c.key;
        EXPECT_EQ(store.get_uint32(c.key), c.as_uint32) << c.key;
        EXPECT_DOUBLE_EQ(store.get_double(c.key), c.as_double) << c.key;
    }
    // get_string returns text verbatim and gives an empty string for a number. The date key exists
    // even though every getter reads it as zero.
    EXPECT_EQ(store.get_string("text"), "  12abc");
    EXPECT_EQ(store.get_string("count"), ""); // a number is no text
    EXPECT_TRUE(store.exist("when"));
    EXPECT_FALSE(store.exist("missing"));
    EXPECT_FALSE(store.exist(""));
}

// Setting an empty text leaves the earlier value in place, and an empty key stores nothing.
TEST_F(PreferencesTest, EmptyKeysAndEmptyTextsStoreNothing) {
    Preferences store(kFile);
    store.set_string("name", "first");
    store.set_string("name", "");
    store.set_bool("", true);
    EXPECT_EQ(store.get_string("name"), "first");
    EXPECT_FALSE(store.exist(""));
}

TEST_F(PreferencesTest, ChangesReachTheFileOnlyWhenSynchronized) {
    {
        Preferences store(kFile);
        store.set_bool("b", true);
        store.set_int32_t("i", -5);
        store.set_uint32("u", 4'000'000'000u);
        store.set_double("d", 0.5);
        store.set_string("s", "盤面");
        // Before synchronize the file does not exist on disk.
        EXPECT_FALSE(plist::read_file(kFile));
        store.synchronize();
    }
    // The new store reads a uint32 above the int32 range and UTF-8 text back unchanged.
    const Preferences again(kFile);
    EXPECT_TRUE(again.get_bool("b"));
    EXPECT_EQ(again.get_int32("i"), -5);
    EXPECT_EQ(again.get_uint32("u"), 4'000'000'000u);
    EXPECT_EQ(again.get_double("d"), 0.5);
    EXPECT_EQ(again.get_string("s"), "盤面");
}

// Unparseable bytes and a property list whose root is an array both give an empty store.
TEST_F(PreferencesTest, UnreadableFileStartsEmpty) {
    std::filesystem::create_directories(root.host(kFile).parent_path());
    std::ofstream(root.host(kFile)) << "garbage";
    EXPECT_FALSE(Preferences(kFile).exist("anything"));
    ASSERT_TRUE(plist::write_file(kFile, plist::Array{1, 2}));
    EXPECT_FALSE(Preferences(kFile).exist("anything"));
}

// While first lives, create returns the same object for the same path and a different one for
// another path. Once the only reference is dropped, create reads the file again and sees n = 2
// rather than the unsaved 1.
TEST_F(PreferencesTest, CreateSharesTheStoreOfAPathWhileItLives) {
    auto first = Preferences::create(kFile);
    first->set_int32_t("n", 1);
    EXPECT_EQ(Preferences::create(kFile), first);
    EXPECT_NE(Preferences::create("/var/mobile/other.plist"), first);

    ASSERT_TRUE(plist::write_file(kFile, plist::Dictionary{{"n", 2}}));
    first.reset();
    EXPECT_EQ(Preferences::create(kFile)->get_int32("n"), 2);
}

} // namespace
