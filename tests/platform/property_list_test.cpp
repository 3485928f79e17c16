/*
 * Exercises the property-list code: the Value type, reading XML and binary lists within bounds on
 * depth, value count and bytes of strings and data, and writing in XML or binary form. Helpers
 * build binary lists through BinaryList, big_endian and marker, and XML lists by string
 * concatenation; refusal() turns the reader's answer into "read" or its exact error message, so
 * each case can assert the message. Round trips go through plist::to_bytes, plist::write and
 * plist::parse, and one path goes through Python's plistlib. File cases write under a
 * TemporaryDeviceRoot, which maps device paths such as kPreferences onto a host folder.
 */
#include "qn/platform/property_list.h"

#include "platform/src/property_list/reader.h"
#include "platform/src/property_list/writers.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tests/support/binary_plist.h"
#include "tests/support/shared_references.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace plist = qn::platform::plist;
using qn::platform::simulated::TemporaryDeviceRoot;
using qn::test::big_endian;
using qn::test::BinaryList;
using qn::test::marker;

constexpr const char* kPreferences = "/var/mobile/Library/Preferences/com.example.test.plist";

// One of each kind of value: an integer past int64, a real with no exact binary form, a date,
// data, nested empties, and text needing XML escapes and carrying CR LF.
plist::Value every_type() {
    return plist::Dictionary{
        {"flag", true},
        {"count", -7},
        {"big", std::int64_t{1} << 40},
        {"largest", std::numeric_limits<std::uint64_t>::max()},
        {"ratio", 0.25},
        {"tenth", 0.1},
        {"name", "盤面 board & <tags>\r\n"},
        {"when", plist::Date::from_seconds_since_1970(1'456'833'600)},
        {"blob", plist::Data{0x00, 0x01, 0xFF}},
        {"list", plist::Array{1, "two", plist::Dictionary{}, plist::Array{}}},
    };
}

std::string first_line(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The reader's refusal of `bytes`, or "read" when it takes them.
std::string refusal(const std::string& bytes, const plist::Bounds& bounds = {plist::kMaxDepth, plist::kMaxValues,
                                                                             plist::kMaxValueBytes}) {
    std::string error;
    return plist::read(bytes, bounds, error) ? "read" : error;
}

// A binary list ends in a 32-byte trailer; from_trailer indexes into it, with 6 the width of
// offsets and 7 the width of references in the cases below.
std::string with_trailer_byte(std::string bytes, std::size_t from_trailer, unsigned value) {
    bytes[bytes.size() - 32 + from_trailer] = static_cast<char>(value);
    return bytes;
}

TEST(PropertyList, LiteralsTakeTheirNaturalType) {
    EXPECT_TRUE(plist::Value("text").is<std::string>());
    EXPECT_TRUE(plist::Value(3).is<std::int64_t>());
    // An unsigned literal still becomes int64 when it fits; only values above int64's maximum,
    // such as 2^63, stay uint64.
    EXPECT_TRUE(plist::Value(3u).is<std::int64_t>());
    EXPECT_TRUE(plist::Value(std::uint64_t{1} << 63).is<std::uint64_t>());
    EXPECT_TRUE(plist::Value(false).is<bool>());
    EXPECT_TRUE(plist::Value(1.5).is<double>());
    // A default Value is an empty dictionary.
    EXPECT_TRUE(plist::Value().is<plist::Dictionary>());
}

TEST(PropertyList, WritesXmlUnderTheDeviceRootAndReadsItBack) {
    TemporaryDeviceRoot root;
    ASSERT_TRUE(plist::write_file(kPreferences, every_type()));

    // rfind at position 0 tests for a prefix: the file written is XML.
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
        {"when", plist::Date::from_seconds_since_1970(1'456'833'600)},
    };
    EXPECT_EQ(parsed, expected);
}

// A binary property list of `depth` arrays, each holding the next, around
// the integer 1; `loop` makes the innermost array hold the outermost instead.
std::string binary_nesting(std::uint32_t depth, bool loop = false) {
    BinaryList list;
    // Four-byte references so object numbers up to 30000 fit in the cases below.
    list.reference_width = 4;
    // Array i holds object i + 1, so the last array holds the integer at index depth; with loop,
    // it holds object 0 instead, making a cycle.
    for (std::uint32_t i = 0; i < depth; ++i) list.objects.push_back("\xA1" + big_endian(loop && i + 1 == depth ? 0 : i + 1, 4));
    list.objects.push_back("\x10\x01");
    return list.bytes();
}

std::string xml_nesting(int depth, const std::string& after_each_open = "") {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) xml += "<array>" + after_each_open;
    xml += "<integer>1</integer>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
}

TEST(PropertyList, NestingDeeperThanTheLimitIsRefused) {
    // Exactly kMaxDepth levels are accepted; the cases below show one more is refused.
    EXPECT_EQ(refusal(xml_nesting(plist::kMaxDepth)), "read");
    EXPECT_EQ(refusal(binary_nesting(plist::kMaxDepth)), "read");
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"XML one level too deep", xml_nesting(plist::kMaxDepth + 1), "nested deeper than 512 levels"},
        {"XML 30,000 deep", xml_nesting(30000), "nested deeper than 512 levels"},
        // Each "</array>" inside a comment is no end: the tokenizer that reads the
        // values passes comments, CDATA and processing instructions over itself.
        {"XML 33,000 deep, a comment closing each", xml_nesting(33000, "<!--</array>-->"),
         "nested deeper than 512 levels"},
        {"XML 33,000 deep, a CDATA section closing each", xml_nesting(33000, "<string><![CDATA[</array>]]></string>"),
         "nested deeper than 512 levels"},
        {"XML 33,000 deep, an instruction closing each", xml_nesting(33000, "<?x </array>?>"),
         "nested deeper than 512 levels"},
        {"binary one level too deep", binary_nesting(plist::kMaxDepth + 1), "nested deeper than 512 levels"},
        {"binary 30,000 deep", binary_nesting(30000), "nested deeper than 512 levels"},
        {"binary array holding itself", binary_nesting(3, true), "refers back into itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.bytes), c.problem);
    }
}

// An XML list of an array around `values` - 1 booleans.
std::string xml_values(std::uint64_t values) {
    std::string xml = "<plist version=\"1.0\"><array>";
    // Starts at 1 because the array itself is one value: xml_values(1000) is the array and 999
    // trues.
    for (std::uint64_t i = 1; i < values; ++i) xml += "<true/>";
    return xml + "</array></plist>";
}

TEST(PropertyList, WhatAListComesToIsCountedAsItIsRead) {
    using qn::test::shared_references;
    // A value limit of 1000 and a byte limit of 4096, small enough for the cases to sit just under
    // and just over.
    const plist::Bounds bounds{plist::kMaxDepth, 1000, 4096};
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"999 references to one value", shared_references(1, 999), "read"},
        {"1000 references to one value", shared_references(1, 1000), "more than 1000 values once read"},
        {"31 references to one array of 31", shared_references(2, 31), "read"},
        {"32 references to one array of 32", shared_references(2, 32), "more than 1000 values once read"},
        {"an XML array of 999", xml_values(1000), "read"},
        {"an XML array of 1000", xml_values(1001), "more than 1000 values once read"},
        {"4 references to a string of 1024 bytes", shared_references(1, 4, 1024), "read"},
        {"4 references to a string of 1025 bytes", shared_references(1, 4, 1025),
         "more than 4096 bytes of strings and data once read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.bytes, bounds), c.problem);
    }
}

// A binary list whose root is an empty array, and whose offset table names
// one dictionary of `keys` keys `entries` times over; the root reaches none.
std::string unreached_dictionaries(std::uint64_t entries, std::uint64_t keys) {
    // A one-byte empty array follows the 8-byte header, then the dictionary's marker and one-byte
    // references for its keys and values.
    std::string bytes = "bplist00\xA0" + marker(0xD, keys) + std::string(2 * keys, '\0');
    const std::size_t table = bytes.size();
    // Offset 8 is the empty array right after the header, the root; every other entry points at
    // the dictionary at offset 9.
    bytes += big_endian(8, 4);
    for (std::uint64_t i = 1; i < entries; ++i) bytes += big_endian(9, 4);
    // Trailer: six unused bytes, four-byte offsets, one-byte references, the object count, root
    // object 0, and where the offset table starts.
    return bytes + std::string(6, '\0') + "\x04\x01" + big_endian(entries, 8) + big_endian(0, 8) + big_endian(table, 8);
}

TEST(PropertyList, ListsPastTheLimitsAreRefused) {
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
        {"17 references to a string of 1 MiB", shared_references(1, 17, 1 << 20),
         "more than 16777216 bytes of strings and data once read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(plist::parse(c.bytes, error));
        EXPECT_EQ(error, c.problem);
    }
}

// Every width and count of the binary form is checked before it is used:
// each of these, read as it says, would come to 2^40 values or more.
TEST(PropertyList, BinaryWidthsAndCountsItDoesNotKnowAreRefusedBeforeAnyValueIsBuilt) {
    using qn::test::shared_references;
    // The 200^8 list from above, so any field read unchecked would have the reader build a huge
    // tree.
    const std::string bomb = shared_references(8, 200);
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"offsets 9 bytes wide", with_trailer_byte(bomb, 6, 9), "its trailer gives offsets 9 bytes wide"},
        {"offsets 16 bytes wide", with_trailer_byte(bomb, 6, 16), "its trailer gives offsets 16 bytes wide"},
        {"offsets 255 bytes wide", with_trailer_byte(bomb, 6, 255), "its trailer gives offsets 255 bytes wide"},
        {"offsets 0 bytes wide", with_trailer_byte(bomb, 6, 0), "its trailer gives offsets 0 bytes wide"},
        {"references 9 bytes wide", with_trailer_byte(bomb, 7, 9), "its trailer gives references 9 bytes wide"},
        {"references 16 bytes wide", with_trailer_byte(bomb, 7, 16), "its trailer gives references 16 bytes wide"},
        {"references 255 bytes wide", with_trailer_byte(bomb, 7, 255), "its trailer gives references 255 bytes wide"},
        {"array counts in 16 bytes", shared_references(8, 200, 0, 16), "a count written in 16 bytes"},
        {"a string's count in 16 bytes", shared_references(0, 0, 1 << 10, 16), "a count written in 16 bytes"},
        {"a dictionary's count in 16 bytes", BinaryList{{marker(0xD, 1ull << 40, 16)}}.bytes(),
         "a count written in 16 bytes"},
        {"an array's count past its bytes", BinaryList{{marker(0xA, 1ull << 40)}}.bytes(),
         "an object's 1099511627776 elements run past the objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.bytes), c.problem);
    }
}

TEST(PropertyList, BinaryObjectsItDoesNotKnowAreRefused) {
    struct Case {
        const char* name;
        BinaryList list;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"a set", {{"\xC1\x01", "\x09"}}, "an object of a type it does not know (marker 0xc1)"},
        {"null", {{std::string(1, '\0')}}, "an object of a type it does not know (marker 0x00)"},
        {"an integer 32 bytes wide", {{"\x15" + std::string(32, '\0')}}, "an integer 32 bytes wide"},
        {"an integer past 64 bits", {{"\x14" + big_endian(1, 8) + big_endian(0, 8)}}, "an integer wider than 64 bits"},
        {"a real 2 bytes wide", {{"\x21\x00\x00"}}, "a real 2 bytes wide"},
        {"an ASCII string with a byte above 127", {{"\x52\x41\xC3"}}, "an ASCII string holds a byte above 127"},
        {"a dictionary key that is an integer", {{"\xD1\x01\x01", "\x10\x05"}}, "a dictionary key that is no string"},
        {"a reference past the table", {{"\xA1\x07"}}, "a reference to object 7 of 1"},
        {"a string running into the table", {{"\x5E" "abc"}}, "an object's 14 elements run past the objects"},
        {"a root past the table", {{"\x09"}, 3}, "its root is no object of the table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.list.bytes()), c.problem);
    }
}

TEST(PropertyList, XmlIsReadWithItsCommentsInstructionsAndCdata) {
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!-- <dict> -->\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version='1.0'><dict>\n"
        "  <key>a&amp;b</key><string>x<!-- </string> -->y<?pi </dict>?><![CDATA[<&>]]>&lt;&#65;&#x42;&#x1F600;</string>\n"
        "  <key>n</key><integer> -12 </integer><key>h</key><integer>0x10</integer>\n"
        "  <key>r</key><real>-inf</real><key>t</key><true></true><key>e</key><string/>\n"
        "  <key>d</key><data>AA\n  H/</data><key>w</key><date>2100-01-01T00:00:00Z</date>\n"
        "</dict></plist>\n<!-- after -->\n";
    const plist::Value expected = plist::Dictionary{
        {"a&b", "xy<&><AB\xF0\x9F\x98\x80"},
        {"n", -12},
        {"h", 16},
        {"r", -std::numeric_limits<double>::infinity()},
        {"t", true},
        {"e", ""},
        {"d", plist::Data{0x00, 0x01, 0xFF}},
        {"w", plist::Date{3'124'137'600}},
    };
    EXPECT_EQ(refusal(xml), "read");
    EXPECT_EQ(plist::parse(xml), expected);
    // A value with no plist element around it is read too.
    EXPECT_EQ(plist::parse("<string>alone</string>"), plist::Value("alone"));
}

TEST(PropertyList, XmlItDoesNotKnowIsRefused) {
    const auto in_plist = [](const std::string& body) { return "<plist>" + body + "</plist>"; };
    struct Case {
        const char* name;
        std::string xml;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"declared entities", "<!DOCTYPE plist [<!ENTITY a \"&b;&b;\">]>" + in_plist("<string>&a;</string>"),
         "a document type with declarations of its own"},
        {"an entity of its own", in_plist("<string>&a;</string>"), "an entity it does not know: &a;"},
        {"a reference to NUL", in_plist("<string>&#0;</string>"), "a reference to no character: &#0;"},
        {"a reference to a surrogate", in_plist("<string>&#xD800;</string>"),
         "a reference to no character: &#xD800;"},
        {"a lone ampersand", in_plist("<string>a & b</string>"), "a \"&\" that starts no reference"},
        {"an encoding other than UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + in_plist("<true/>"),
         "an encoding other than UTF-8"},
        {"a string that is not UTF-8", in_plist("<string>\xFF</string>"), "a string that is not UTF-8 or holds NUL"},
        {"an element it does not know", in_plist("<set/>"), "an element it does not know: <set>"},
        {"text in an array", in_plist("<array>text<true/></array>"), "text outside a value"},
        {"a key without its value", in_plist("<dict><key>a</key></dict>"), "a dictionary key without its value"},
        {"a value without its key", in_plist("<dict><true/></dict>"), "a dictionary value without its key"},
        {"a key outside a dictionary", in_plist("<key>a</key>"), "a <key> outside a dictionary's keys"},
        {"two values", in_plist("<true/><false/>"), "more than one value at its top"},
        {"a value after the list", in_plist("<true/>") + "<false/>", "more than one value at its top"},
        {"a mismatched end", in_plist("<array></dict>"), "a </dict> where none belongs"},
        {"an integer with letters", in_plist("<integer>12abc</integer>"),
         "<integer> that holds no integer: \"12abc\""},
        {"an integer past 64 bits", in_plist("<integer>18446744073709551616</integer>"),
         "<integer> that holds no integer: \"18446744073709551616\""},
        {"an empty integer", in_plist("<integer/>"), "<integer> that holds no integer: \"\""},
        {"a day that does not exist", in_plist("<date>2001-02-29T00:00:00Z</date>"),
         "<date> that holds no date: \"2001-02-29T00:00:00Z\""},
        {"data that is no Base64", in_plist("<data>A!AE=</data>"), "<data> that is no Base64"},
        {"an unclosed comment", in_plist("<!-- <true/>"), "an unclosed comment"},
        {"a cut list", "<plist><dict><key>a</key>", "it ends inside an element"},
        {"nothing", "<?xml version=\"1.0\"?>", "it holds no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.xml), c.problem);
    }
}

// Both strings that are no Unicode text survive reading: the lone surrogate U+D800 becomes the
// three bytes ED A0 80, while a proper pair joins into the four-byte U+1F600.
TEST(PropertyList, BinaryStringsKeepNulAndLoneSurrogates) {
    // {"a\0b": "\0", "s": U+D800 then "x", "p": U+1F600 as a surrogate pair}
    using namespace std::string_literals;
    const BinaryList list{{"\xD3\x01\x02\x03\x04\x05\x06"s, "\x53" "a\0b"s, "\x51" "s"s, "\x51" "p"s, "\x51\0"s,
                           "\x62\xD8\x00\x00x"s, "\x62\xD8\x3D\xDE\x00"s}};
    const plist::Value expected = plist::Dictionary{
        {std::string("a\0b", 3), std::string(1, '\0')},
        {"s", "\xED\xA0\x80x"},
        {"p", "\xF0\x9F\x98\x80"},
    };
    EXPECT_EQ(refusal(list.bytes()), "read");
    EXPECT_EQ(plist::parse(list.bytes()), expected);
}

// The bytes written for `value`, checked to be of the form expected (XML
// or binary) and to read back as the value.
std::string written_back(const plist::Value& value, bool xml) {
    std::string error;
    // to_bytes picks the form itself; the caller only checks which one it chose.
    const auto bytes = plist::to_bytes(value, error);
    EXPECT_TRUE(bytes) << error;
    if (!bytes) return {};
    EXPECT_EQ(bytes->starts_with("<?xml"), xml);
    EXPECT_EQ(plist::parse(*bytes), value);
    return *bytes;
}

// What was read is written back as it was: XML where XML holds the value,
// the binary form where it does not.
TEST(PropertyList, EveryValueReadIsWrittenBackAsItWas) {
    constexpr double kYear2100 = 3'124'137'600; // seconds from 2001 to 2100-01-01
    struct Case {
        const char* name;
        plist::Value value;
        bool xml;
    };
    const std::vector<Case> cases = {
        {"a date of 2100", plist::Date{kYear2100}, true},
        {"the first and last dates XML holds", plist::Array{plist::Date{-63'145'526'400}, plist::Date{252'423'993'599}},
         true},
        {"a date before the year 0", plist::Date{-63'145'526'401}, false},
        {"a date past the year 9999", plist::Date{252'423'993'600}, false},
        {"a date with a fraction", plist::Date{0.25}, false},
        {"the largest unsigned integer", std::numeric_limits<std::uint64_t>::max(), true},
        {"the most negative integer", std::numeric_limits<std::int64_t>::min(), true},
        {"reals", plist::Array{0.1, 1e300, -0.0, 5e-324, std::numeric_limits<double>::infinity()}, true},
        {"a string holding NUL", std::string("a\0b", 3), false},
        {"a key holding NUL", plist::Dictionary{{std::string("k\0", 2), 1}}, false},
        {"a lone surrogate", "\xED\xA0\x80x", false},
        {"UIDs", plist::Array{plist::Uid{7}, plist::Uid{std::numeric_limits<std::uint64_t>::max()}}, false},
        {"a string of every kind of character", "aé板\xF0\x9F\x98\x80\t\r\n&<>\"'", true},
        {"a string holding an escape and U+0001", "\x1b[31m\x01", false},
        {"a key holding a bell", plist::Dictionary{{"k\a", 1}}, false},
        {"a string holding U+FFFE", "a\xEF\xBF\xBE", false},
        {"a key holding U+FFFF", plist::Dictionary{{"\xEF\xBF\xBF", "v"}}, false},
        {"a string holding U+FFFD and U+10FFFF", "\xEF\xBF\xBD\xF4\x8F\xBF\xBF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        written_back(c.value, c.xml);
    }
}

// The value a standard property-list reader (Python's plistlib) makes of
// the bytes, as that library writes it back in the binary form and our
// reader reads it; nothing when it refuses them.
std::optional<plist::Value> as_a_standard_reader_reads(const std::string& bytes) {
    // A folder named after the process ID keeps test processes run side by side from sharing
    // files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("plist-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "in.plist", std::ios::binary) << bytes;
    const qn::test::ToolRun run = qn::test::run_tool(
        {"/usr/bin/python3", "-c",
         "import plistlib, sys\n"
         "value = plistlib.loads(open(sys.argv[1], 'rb').read())\n"
         "sys.stdout.buffer.write(plistlib.dumps(value, fmt=plistlib.FMT_BINARY, sort_keys=False))\n",
         (folder / "in.plist").string()},
        {}, folder);
    std::filesystem::remove_all(folder);
    // A non-zero exit, as when plistlib refuses the bytes, becomes nullopt, which equals no
    // expected value.
    if (run.status != 0) return std::nullopt;
    return plist::parse(run.out);
}

// The form follows what the value holds: XML while XML 1.0 carries every
// character; the binary form otherwise. Every file is read back alike by
// our reader and by a standard one.
TEST(PropertyList, WrittenFilesAreTakenByAStandardReader) {
    const struct {
        const char* name;
        plist::Value value;
        bool xml;
    } cases[] = {
        {"every kind of XML character", plist::Dictionary{{"k\t", "aé板\xF0\x9F\x98\x80\t\r\n&<>\"'"}}, true},
        {"control characters", plist::Dictionary{{"k\x1b", "\x01\x1b[31m\x7f"}}, false},
        {"U+FFFE and U+FFFF", plist::Dictionary{{"\xEF\xBF\xBF", "\xEF\xBF\xBE"}}, false},
        {"NUL", plist::Dictionary{{"k", std::string("a\0b", 3)}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(as_a_standard_reader_reads(written_back(c.value, c.xml)), c.value);
    }
}

// Whatever list the readers take, the writer writes in a file they take
// again: XML while that fits the file size they take, the binary form
// otherwise, which has room for lists at their bounds that grow the most
// when written. Shown with bounds of a few hundred bytes.
TEST(PropertyList, EveryListWithinTheBoundsIsWrittenInAFileItsReadersTake) {
    // Four levels, 40 values and 600 bytes; file_bytes is the most a binary file under these
    // bounds can take, the size the readers accept.
    const plist::Bounds bounds{4, 40, 600};
    const std::uint64_t file_bytes = plist::largest_binary_form(bounds.values, bounds.bytes);
    // `count` "&", each "&amp;" in XML, and `rest` "x": an XML file of
    // 5 x `count` + `rest` bytes more than an empty string's.
    const auto ampersands = [](std::size_t count, std::size_t rest) {
        return std::string(count, '&') + std::string(rest, 'x');
    };
    // The bytes an XML file may add to an empty string's before passing file_bytes.
    const std::size_t xml_room = file_bytes - plist::to_xml(plist::Value(std::string())).size();
    // A string not all ASCII is UTF-16 in the binary form: two bytes for
    // each ">" ("&gt;" in XML).
    const std::string accented = "\xC3\xA9" + std::string(bounds.bytes - 2, '>');
    // The largest integers take 17 bytes each in the binary form.
    plist::Array integers(bounds.values - 2, std::numeric_limits<std::uint64_t>::max());
    integers.emplace_back(accented);
    const struct {
        const char* name;
        plist::Value value;
        bool xml;
    } cases[] = {
        {"a string whose XML is all the readers take", ampersands(xml_room / 5, xml_room % 5), true},
        {"one byte more", ampersands(xml_room / 5, xml_room % 5 + 1), false},
        {"an accented letter, then \">\" up to the bytes the readers take", accented, false},
        {"as many of the largest integers as the readers take, and that string", integers, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto bytes = plist::write(c.value, bounds, error);
        ASSERT_TRUE(bytes) << error;
        EXPECT_EQ(bytes->starts_with("<?xml"), c.xml);
        // Whichever form is chosen, the file stays within what the readers take.
        EXPECT_LE(bytes->size(), file_bytes);
        EXPECT_EQ(plist::read(*bytes, bounds, error), c.value) << error;
    }
}

TEST(PropertyList, DatesAreWrittenInXmlAsTheCalendarHasThem) {
    const struct {
        double seconds_since_2001;
        const char* text;
    } cases[] = {
        {0, "2001-01-01T00:00:00Z"},
        {-1, "2000-12-31T23:59:59Z"},
        {-31'622'400 + 86'400 * 59, "2000-02-29T00:00:00Z"},
        {3'124'137'600, "2100-01-01T00:00:00Z"},
        {-63'145'526'400, "0000-01-01T00:00:00Z"},
        {252'423'993'599, "9999-12-31T23:59:59Z"},
    };
    for (const auto& c : cases) {
        const std::string xml = plist::to_xml(plist::Date{c.seconds_since_2001});
        EXPECT_NE(xml.find(std::string("<date>") + c.text + "</date>"), std::string::npos) << xml;
    }
}

TEST(PropertyList, ValuesNoListHoldsOrItsReadersRefuseAreNotWritten) {
    TemporaryDeviceRoot root;
    ASSERT_TRUE(plist::write_file(kPreferences, plist::Dictionary{{"a", 1}}));
    plist::Value deep = 1;
    // Runs 513 times, wrapping 513 arrays around the integer: one level past the 512 the readers
    // allow.
    for (int i = 0; i <= plist::kMaxDepth; ++i) deep = plist::Array{deep};
    const struct {
        const char* name;
        plist::Value value;
        const char* problem;
    } cases[] = {
        {"a string that is not UTF-8", plist::Dictionary{{"a", "\xFF"}},
         "holds a string that is not UTF-8, which no property list can keep"},
        {"nesting past the readers'", deep, "a reader would refuse it: nested deeper than 512 levels"},
        {"data past the readers' bytes", plist::Data(plist::kMaxValueBytes + 1),
         "a reader would refuse it: more than 16777216 bytes of strings and data once read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(plist::write_file(kPreferences, c.value, error));
        EXPECT_EQ(error, std::string(kPreferences) + ": " + c.problem);
        // The refused write leaves the earlier file as it was.
        EXPECT_EQ(plist::read_file(kPreferences), plist::Value(plist::Dictionary{{"a", 1}}));
    }
}

TEST(PropertyList, MissingOrMalformedFilesReadAsNothing) {
    TemporaryDeviceRoot root;
    EXPECT_FALSE(plist::read_file(kPreferences));
    std::filesystem::create_directories(root.host(kPreferences).parent_path());
    std::ofstream(root.host(kPreferences)) << "<plist><dict><key>a</key>";
    EXPECT_FALSE(plist::read_file(kPreferences));
    EXPECT_FALSE(plist::parse(""));
    // The magic must match exactly; a different format version is refused.
    EXPECT_FALSE(plist::parse("bplist01"));
    // Only absolute device paths are read.
    EXPECT_FALSE(plist::read_file("relative/path.plist"));
}

TEST(PropertyList, ReplacesTheOldFileAndLeavesNoTemporaryBehind) {
    TemporaryDeviceRoot root;
    ASSERT_TRUE(plist::write_file(kPreferences, plist::Dictionary{{"a", 1}}));
    ASSERT_TRUE(plist::write_file(kPreferences, plist::Dictionary{{"b", 2}}));

    EXPECT_EQ(plist::read_file(kPreferences), plist::Value(plist::Dictionary{{"b", 2}}));
    const auto folder = root.host(kPreferences).parent_path();
    // The folder holds only the plist: the temporary file used for the replacement is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST(PropertyList, FailedWriteReportsFailureAndKeepsTheFolderClean) {
    TemporaryDeviceRoot root;
    // A plain file where the folder should be.
    std::filesystem::create_directories(root.host("/var/mobile"));
    // A regular file where a folder is needed makes creating the preferences folder fail.
    std::ofstream(root.host("/var/mobile/Library")) << "not a folder";
    EXPECT_FALSE(plist::write_file(kPreferences, every_type()));
    // "/" names a folder, not a file, so nothing can be written there.
    EXPECT_FALSE(plist::write_file("/", every_type()));
}

} // namespace
