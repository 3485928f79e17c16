/*
 * Checks the string helpers of utility.h through tables of inputs and expected outputs. The tables
 * cover substring, prefix and suffix tests, trimming, path joining, splitting, escaping of
 * terminal control bytes, base64 decoding and conversion to and from platform strings. Each row
 * reports its input on failure, so a broken case names itself.
 */
#include "qn/fundamental/utility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace str = qn::fundamental::string;

TEST(StringTests, StartEndAndKey) {
    struct Case {
        std::string text, part;
        bool key, start, ending;
    };
    // string_has_key is plain containment, while start and ending need a part strictly shorter
    // than the text: "abc" neither starts nor ends with itself, and empty text has no empty
    // prefix.
    const std::vector<Case> cases = {
        {"abc", "abc", true, false, false}, // never starts or ends with itself
        {"abc", "ab", true, true, false},
        {"abc", "bc", true, false, true},
        {"abc", "", true, true, true},
        {"", "", true, false, false},
        {"ab", "abc", false, false, false},
        {"xbx", "b", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.part);
        EXPECT_EQ(str::string_has_key(c.text, c.part), c.key);
        EXPECT_EQ(str::string_has_start(c.text, c.part), c.start);
        EXPECT_EQ(str::string_has_ending(c.text, c.part), c.ending);
    }
}

TEST(StringTests, TrimmedLosesTheBlanksAroundTheText) {
    const std::vector<std::vector<std::string>> cases = {
        {"abc", "abc"},          {" \t abc\r\n", "abc"}, {"a b\tc", "a b\tc"},
        {"\na\n b \n", "a\n b"}, {" \t\r\n", ""},      {"", ""},
    };
    // Only spaces, tabs, CR and LF at the two ends go; the same blanks inside the text stay.
    for (const auto& c : cases) EXPECT_EQ(str::trimmed(c[0]), c[1]) << '"' << c[0] << '"';
}

TEST(StringTests, AppendingPathComponent) {
    // A slash is added only when the base does not end with one and the part does not start with
    // one. So "/a/" plus "/b" keeps both slashes, and "/" gets a second slash because the ending
    // test needs a strictly shorter suffix.
    const std::vector<std::vector<std::string>> cases = {
        {"/a", "b", "/a/b"},
        {"/a/", "b", "/a/b"},
        {"/a", "/b", "/a/b"},
        {"/a/", "/b", "/a//b"},
        {"", "b", "/b"},
        {"/", "b", "//b"}, // "/" itself does not end with "/"
    };
    for (const auto& c : cases) EXPECT_EQ(str::appending_path_component(c[0], c[1]), c[2]) << c[0] << " + " << c[1];
}

TEST(StringTests, SplitKeepsInnerAndLeadingEmptyFieldsOnly) {
    using Fields = std::vector<std::string>;
    EXPECT_EQ(str::split("a.b.c", '.'), (Fields{"a", "b", "c"}));
    EXPECT_EQ(str::split("a..b", '.'), (Fields{"a", "", "b"}));
    EXPECT_EQ(str::split(".a", '.'), (Fields{"", "a"}));
    // A trailing empty field is dropped while leading and inner ones stay, and an empty input
    // gives no fields at all.
    EXPECT_EQ(str::split("a.", '.'), (Fields{"a"}));
    EXPECT_EQ(str::split("", '.'), Fields{});
}

// What reaches a terminal acts on it only as text: C0 controls, DEL, the
// C1 controls U+0080 to U+009F and lone bytes 0x80 to 0x9F come out escaped.
TEST(StringTests, ControlBytesEscapedCoversC0AndC1) {
    using qn::fundamental::string::control_bytes_escaped;
    // Bytes 0xA0 and above pass through untouched, whether alone or inside U+00A0. In the overlong
    // sequence only its 0x82 and 0x9B bytes are escaped, as lone bytes, while its lead byte stays.
    const struct {
        std::string text;
        const char* shown;
    } cases[] = {
        {"plain text, é and 板", "plain text, é and 板"},
        {"\x1b[31mred\x07\x7f", "\\x1b[31mred\\x07\\x7f"},
        {"tab\tline\n", "tab\\x09line\\x0a"},
        {"CSI \xC2\x9B and NEL \xC2\x85", "CSI \\u009b and NEL \\u0085"},
        {"U+0080 \xC2\x80, U+00A0 \xC2\xA0", "U+0080 \\u0080, U+00A0 \xC2\xA0"},
        {"a raw \x9B byte", "a raw \\x9b byte"},
        {"\x80\x9F\xA0\xFF", "\\x80\\x9f\xA0\xFF"},
        {"an overlong C1 \xE0\x82\x9B", "an overlong C1 \xE0\\x82\\x9b"},
        {std::string("NUL\0", 4), "NUL\\x00"},
    };
    // The NUL case is built with an explicit length of 4, since a C string would end at the NUL
    // and never reach the escaper.
    for (const auto& c : cases) EXPECT_EQ(control_bytes_escaped(c.text), c.shown) << c.shown;
}

TEST(StringTests, Base64Decode) {
    struct Case {
        std::string text, bytes;
        bool well_formed;
    };
    // Malformed input still yields the bytes decoded before the point of failure, and only the
    // flag tells it apart.
    const std::vector<Case> cases = {
        {"QUJD", "ABC", true},
        {"QUI=", "AB", true},
        {"QQ==", "A", true},
        {"QUJDRA==", "ABCD", true},
        {"", "", true},
        {"QUJD=", "ABC", false},        // the "=" is ignored, but it is no padding
        {"QUJD QUJD", "ABC", false},    // stops at the space
        {"Q", "", false},               // one character alone gives nothing
        {"QUI", "AB", false},           // missing padding
        {"QQ==QQ==", "A", false},       // data after the padding
        {"+/+/", "\xfb\xff\xbf", true}, // the two symbols of the alphabet
    };
    for (const Case& c : cases) {
        // well_formed starts as the opposite of the expected value, so the check fails unless
        // base64_decode writes the flag.
        bool well_formed = !c.well_formed;
        EXPECT_EQ(str::base64_decode(c.text, &well_formed), c.bytes) << c.text;
        EXPECT_EQ(well_formed, c.well_formed) << c.text;
    }
    EXPECT_EQ(str::base64_chars.size(), 64u);
}

TEST(StringTests, BoolAndPlatformStrings) {
    EXPECT_EQ(str::bool2string(true), "true");
    EXPECT_EQ(str::bool2string(false), "false");
    // An empty string and a byte that is not valid UTF-8 both give a null platform string, a null
    // one converts back to empty text, and non-ASCII text survives the round trip.
    EXPECT_EQ(str::nsstring_from_string(""), nullptr);
    EXPECT_EQ(str::nsstring_from_string("\xff"), nullptr);
    EXPECT_EQ(str::string_from_nsstring(nullptr), "");
    EXPECT_EQ(str::string_from_nsstring(str::nsstring_from_string("水火")), "水火");
}

} // namespace
