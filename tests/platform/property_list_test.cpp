#include "qn/platform/property_list.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace plist = qn::platform::plist;
using qn::platform::simulated::TemporaryDeviceRoot;

constexpr const char* kPreferences = "/var/mobile/Library/Preferences/com.example.test.plist";

plist::Value every_type() {
    return plist::Dictionary{
        {"flag", true},
        {"count", -7},
        {"big", std::int64_t{1} << 40},
        {"ratio", 0.25},
        {"name", "盤面 board"},
        {"when", plist::Date{1'456'833'600}}, // XML keeps whole seconds
        {"blob", plist::Data{0x00, 0x01, 0xFF}},
        {"list", plist::Array{1, "two", plist::Dictionary{}}},
    };
}

std::string first_line(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

TEST(PropertyList, LiteralsTakeTheirNaturalType) {
    EXPECT_TRUE(plist::Value("text").is<std::string>());
    EXPECT_TRUE(plist::Value(3).is<std::int64_t>());
    EXPECT_TRUE(plist::Value(3u).is<std::int64_t>());
    EXPECT_TRUE(plist::Value(false).is<bool>());
    EXPECT_TRUE(plist::Value(1.5).is<double>());
    EXPECT_TRUE(plist::Value().is<plist::Dictionary>());
}

TEST(PropertyList, WritesXmlUnderTheDeviceRootAndReadsItBack) {
    TemporaryDeviceRoot root;
    ASSERT_TRUE(plist::write_file(kPreferences, every_type()));

    EXPECT_EQ(first_line(root.host(kPreferences)).rfind("<?xml", 0), 0u);
    EXPECT_EQ(plist::read_file(kPreferences), every_type());
}

TEST(PropertyList, ReadsBinary) {
    // {blob: 00 01 ff, count: -7, flag: true, list: [1, "two"], name: "板",
    //  ratio: 0.25, when: 2016-03-01 12:00:00 UTC}
    const unsigned char binary[] = {
        0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x30, 0x30, 0xd7, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
        0x0a, 0x0b, 0x0e, 0x0f, 0x10, 0x54, 0x62, 0x6c, 0x6f, 0x62, 0x55, 0x63, 0x6f, 0x75, 0x6e, 0x74, 0x54, 0x66,
        0x6c, 0x61, 0x67, 0x54, 0x6c, 0x69, 0x73, 0x74, 0x54, 0x6e, 0x61, 0x6d, 0x65, 0x55, 0x72, 0x61, 0x74, 0x69,
        0x6f, 0x54, 0x77, 0x68, 0x65, 0x6e, 0x43, 0x00, 0x01, 0xff, 0x13, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xf9, 0x09, 0xa2, 0x0c, 0x0d, 0x10, 0x01, 0x53, 0x74, 0x77, 0x6f, 0x61, 0x67, 0x7f, 0x23, 0x3f, 0xd0, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x33, 0x41, 0xbc, 0x85, 0xbb, 0xc0, 0x00, 0x00, 0x00, 0x08, 0x17, 0x1c, 0x22,
        0x27, 0x2c, 0x31, 0x37, 0x3c, 0x40, 0x49, 0x4a, 0x4d, 0x4f, 0x53, 0x56, 0x5f, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x68};
    const auto parsed = plist::parse({reinterpret_cast<const char*>(binary), sizeof binary});

    const plist::Value expected = plist::Dictionary{
        {"blob", plist::Data{0x00, 0x01, 0xFF}},
        {"count", -7},
        {"flag", true},
        {"list", plist::Array{1, "two"}},
        {"name", "板"},
        {"ratio", 0.25},
        {"when", plist::Date{1'456'833'600}},
    };
    EXPECT_EQ(parsed, expected);
}

TEST(PropertyList, MissingOrMalformedFilesReadAsNothing) {
    TemporaryDeviceRoot root;
    EXPECT_FALSE(plist::read_file(kPreferences));
    std::filesystem::create_directories(root.host(kPreferences).parent_path());
    std::ofstream(root.host(kPreferences)) << "<plist><dict><key>a</key>";
    EXPECT_FALSE(plist::read_file(kPreferences));
    EXPECT_FALSE(plist::parse(""));
    EXPECT_FALSE(plist::read_file("relative/path.plist"));
}

TEST(PropertyList, ReplacesTheOldFileAndLeavesNoTemporaryBehind) {
    TemporaryDeviceRoot root;
    ASSERT_TRUE(plist::write_file(kPreferences, plist::Dictionary{{"a", 1}}));
    ASSERT_TRUE(plist::write_file(kPreferences, plist::Dictionary{{"b", 2}}));

    EXPECT_EQ(plist::read_file(kPreferences), plist::Value(plist::Dictionary{{"b", 2}}));
    const auto folder = root.host(kPreferences).parent_path();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST(PropertyList, FailedWriteReportsFailureAndKeepsTheFolderClean) {
    TemporaryDeviceRoot root;
    // A plain file where the folder should be.
    std::filesystem::create_directories(root.host("/var/mobile"));
    std::ofstream(root.host("/var/mobile/Library")) << "not a folder";
    EXPECT_FALSE(plist::write_file(kPreferences, every_type()));
    EXPECT_FALSE(plist::write_file("/", every_type()));
}

} // namespace
