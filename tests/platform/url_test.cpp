/*
 * Checks qn::platform::is_url against a table of strings paired with whether each should count as
 * a URL.
 */
#include "qn/platform/url.h"

#include <gtest/gtest.h>

namespace {

TEST(Url, AcceptsWhatTheDeviceAcceptsAsAUrl) {
    struct Case {
        const char* text;
        bool url;
    };
    for (const Case& c : {
             // Any scheme counts, not only web ones, and percent escapes must be two hex digits. A
             // space, a bad or short escape, a missing scheme, an empty string or a leading digit
             // all make the text fail.
             Case{"https://example.com/a?b=c#d", true},
             Case{"cydia://package/com.example", true},
             Case{"mailto:someone@example.com", true},
             Case{"http://example.com/%E7%9B%A4", true},
             Case{"http://example.com/a b", false},
             Case{"http://example.com/%G1", false},
             Case{"http://example.com/%4", false},
             Case{"no scheme", false},
             Case{"", false},
             Case{"1http://example.com", false},
         }) {
        EXPECT_EQ(qn::platform::is_url(c.text), c.url) << c.text;
    }
}

} // namespace
