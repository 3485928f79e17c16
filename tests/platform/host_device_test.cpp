/*
 * Checks that the device's preferred languages follow LANGUAGE and LANG in the device's own
 * naming. ScopedVariable sets each variable for one scope and then puts back its earlier value, or
 * unsets it if there was none.
 */
#include "qn/platform/device.h"
#include "qn/platform/services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets a locale variable for the test's duration (empty: unset).
class ScopedVariable {
public:
    // The earlier value is copied into a string, since setenv may invalidate the pointer that
    // getenv returned. An empty value unsets the variable.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        *value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { previous_ ? ::setenv(name_, previous_->c_str(), 1) : ::unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name passed in has to outlive the object.
    const char* name_;
    std::optional<std::string> previous_;
};

// A LANGUAGE list wins over LANG, and its "C" entry is dropped. The encoding and an @ modifier are
// stripped. zh_TW and zh_CN become zh-Hant and zh-Hans, and "C" or nothing at all gives "en".
TEST(HostDevice, PreferredLanguagesComeFromTheLocaleInTheDevicesNaming) {
    struct Case {
        const char* language;
        const char* lang;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", "zh_TW.UTF-8", {"zh-Hant"}},
        {"", "zh_CN.UTF-8", {"zh-Hans"}},
        {"", "de_DE@euro", {"de"}},
        {"ja_JP:C:en_US", "de_DE.UTF-8", {"ja", "en"}},
        {"", "C", {"en"}},
        {"", "", {"en"}},
    };
    // LC_ALL and LC_MESSAGES are cleared for the whole loop, so only LANGUAGE and LANG vary
    // between cases.
    const ScopedVariable all("LC_ALL", "");
    const ScopedVariable messages("LC_MESSAGES", "");
    for (const auto& c : cases) {
        // Declared inside the loop, so each case's variables are restored before the next case
        // sets its own.
        const ScopedVariable language("LANGUAGE", c.language);
        const ScopedVariable lang("LANG", c.lang);
        EXPECT_EQ(qn::platform::device().preferred_languages(), c.expected) << c.language << " / " << c.lang;
    }
}

} // namespace
