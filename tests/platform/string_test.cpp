/*
 * Converts UTF-8 to a String and back, and checks that malformed input gives no result.
 */
#include "qn/platform/string.h"

#include <gtest/gtest.h>

namespace {

using qn::platform::String;

TEST(PlatformString, RoundTripsUtf8IncludingSurrogatePairs) {
    const std::string text = "abc 心水 \xF0\x9F\x98\x80"; // U+1F600 needs a surrogate pair
    const auto converted = String::from_utf8(text);
    ASSERT_TRUE(converted);
    // The seven characters before the last each take one unit and the paired character takes two,
    // which gives 9.
    EXPECT_EQ(converted->length(), 9u);
    EXPECT_EQ(converted->utf8(), text);
}

TEST(PlatformString, RejectsMalformedUtf8) {
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xFF", "ok\x80"}) {
        // Each malformed input must convert to an empty result; the input is streamed into the
        // failure message.
        EXPECT_FALSE(String::from_utf8(bad)) << bad;
    }
}

} // namespace
