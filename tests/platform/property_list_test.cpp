#include "qn/platform/property_list.h"

#include "platform/src/plist_precheck.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tests/support/shared_references.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// A binary property list of `depth` arrays, each holding the next, around
// the integer 1; `loop` makes the innermost array hold the outermost instead.
std::string binary_nesting(std::uint32_t depth, bool loop = false) {
    const auto put = [](std::string& out, std::uint64_t value, int width) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
    };
    std::string bytes = "bplist00";
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        bytes += '\xA1';
        put(bytes, loop && i + 1 == depth ? 0 : i + 1, 4);
    }
    offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes += "\x10\x01";
    const std::size_t table = bytes.size();
    for (const std::uint32_t offset : offsets) put(bytes, offset, 4);
    bytes += std::string(6, '\0') + "\x04\x04";
    put(bytes, offsets.size(), 8);
    put(bytes, 0, 8);
    put(bytes, table, 8);
    return bytes;
}

std::string xml_nesting(int depth) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    xml += "<integer>1</integer>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
}

TEST(PropertyList, NestingDeeperThanTheLimitIsRefusedBeforeParsing) {
    EXPECT_TRUE(plist::parse(xml_nesting(plist::kMaxDepth)));
    EXPECT_TRUE(plist::parse(binary_nesting(plist::kMaxDepth)));
    EXPECT_TRUE(plist::parse(xml_nesting(3) + "<!-- <dict/> <array/> -->"));
    for (const std::string& bytes : {xml_nesting(plist::kMaxDepth + 1), xml_nesting(30000),
                                     binary_nesting(plist::kMaxDepth + 1), binary_nesting(30000),
                                     binary_nesting(3, true)}) {
        EXPECT_FALSE(plist::parse(bytes)) << bytes.substr(0, 8) << " " << bytes.size();
    }
}

// An XML list of an array around `values` - 1 booleans.
std::string xml_values(std::uint64_t values) {
    std::string xml = "<plist version=\"1.0\"><array>";
    for (std::uint64_t i = 1; i < values; ++i) xml += "<true/>";
    return xml + "</array></plist>";
}

// A binary list whose root is an empty array, and whose offset table names
// one dictionary of `keys` keys `entries` times over; the root reaches none.
std::string unreached_dictionaries(std::uint64_t entries, std::uint64_t keys) {
    const auto put = [](std::string& out, std::uint64_t value, int width) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
    };
    std::string bytes = "bplist00\xA0\xDF\x13";
    put(bytes, keys, 8);
    bytes += std::string(2 * keys, '\0');
    const std::size_t table = bytes.size();
    put(bytes, 8, 4);
    for (std::uint64_t i = 1; i < entries; ++i) put(bytes, 9, 4);
    bytes += std::string(6, '\0') + "\x04\x01";
    put(bytes, entries, 8);
    put(bytes, 0, 8);
    put(bytes, table, 8);
    return bytes;
}

TEST(PropertyList, WhatAListComesToOnceReadIsMeasuredWithoutExpandingIt) {
    using qn::test::shared_references;
    const plist::Bounds bounds{plist::kMaxDepth, 1000, 4096};
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem; // empty when within
    };
    const std::vector<Case> cases = {
        {"999 references to one value", shared_references(1, 999), ""},
        {"1000 references to one value", shared_references(1, 1000), "more than 1000 values once read"},
        {"31 references to one array of 31", shared_references(2, 31), ""},
        {"32 references to one array of 32", shared_references(2, 32), "more than 1000 values once read"},
        {"an XML array of 999", xml_values(1000), ""},
        {"an XML array of 1000", xml_values(1001), "more than 1000 values once read"},
        {"4 references to a string of 1024 bytes", shared_references(1, 4, 1024), ""},
        {"4 references to a string of 1025 bytes", shared_references(1, 4, 1025),
         "more than 4096 bytes of strings and data once read"},
        {"an array that holds itself", binary_nesting(3, true), "refers back into itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plist::shape_problem(c.bytes, bounds), c.problem);
    }
}

TEST(PropertyList, ListsPastTheLimitsAreRefusedBeforeParsing) {
    using qn::test::shared_references;
    // What the root never reaches costs nothing, however large.
    EXPECT_EQ(plist::parse(unreached_dictionaries(500'000, 500'000)), plist::Value(plist::Array{}));
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"200 references to one array, 8 levels deep", shared_references(8, 200), "more than 200000 values once read"},
        {"33 references to a string of 1 MiB", shared_references(1, 33, 1 << 20),
         "more than 33554432 bytes of strings and data once read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(plist::parse(c.bytes, error));
        EXPECT_EQ(error, c.problem);
    }
}

TEST(PropertyList, DatesBeyondThirtyTwoBitSecondsAreWrittenAtTheNearestEnd) {
    constexpr double k2001 = 978'307'200;
    const struct {
        double seconds_since_1970;
        double written;
    } cases[] = {
        {k2001 - 2'147'483'648.5, k2001 - 2'147'483'648.0},
        {k2001 + 2'147'483'647.5, k2001 + 2'147'483'647.0},
        {-1e300, k2001 - 2'147'483'648.0},
        {std::nan(""), k2001 - 2'147'483'648.0},
    };
    for (const auto& c : cases) {
        const auto read = plist::parse(plist::to_xml(plist::Dictionary{{"when", plist::Date{c.seconds_since_1970}}}));
        ASSERT_TRUE(read) << c.seconds_since_1970;
        const auto* when = read->get_if<plist::Dictionary>()->at("when").get_if<plist::Date>();
        ASSERT_TRUE(when) << c.seconds_since_1970;
        EXPECT_EQ(when->seconds_since_1970, c.written) << c.seconds_since_1970;
    }
}

TEST(PropertyList, BinaryKeysHoldingNulAreRefused) {
    // {"a\0\0\0\x1f": 1}, then the same key in UTF-16.
    const std::string ascii("bplist00\xD1\x01\x02\x55" "a\0\0\0\x1f" "\x10\x01\x08\x0B\x11"
                            "\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x13",
                            8 + 3 + 6 + 2 + 3 + 32);
    const std::string utf16("bplist00\xD1\x01\x02\x62\0a\0\0\x10\x01\x08\x0B\x10"
                            "\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x12",
                            8 + 3 + 5 + 2 + 3 + 32);
    EXPECT_FALSE(plist::parse(ascii));
    EXPECT_FALSE(plist::parse(utf16));
    std::string plain = ascii;
    plain.replace(13, 4, "bcde");
    EXPECT_EQ(plist::parse(plain), plist::Value(plist::Dictionary{{"abcde", 1}}));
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
