/*
 * Tests how the language manager picks its text table. The helper writes the preference and the
 * system's preferred languages into the simulated device, then rebuilds the dictionary, and the
 * table in use is compared key by key with one of the four known tables. The manager is one shared
 * instance, so each test sets its whole state through choose() before checking.
 */
#include "tweak/interface/language-manager.h"

#include "tweak/interface/language-tables.h"
#include "tweak/interface/preferences.h"

#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace plist = qn::platform::plist;
namespace language = qn::language;

class LanguageManagerTest : public ::testing::Test {
protected:
    // The preference as the model holds it (nothing: no "KeyLanguage" at
    // all) and the system's list of preferred languages.
    void choose(std::optional<std::string> preference, std::vector<std::string> system = {"en"}) {
        plist::Dictionary content;
        // An absent preference removes the key rather than storing "auto"; the cases show both
        // resolve alike.
        if (preference) content.emplace("KeyLanguage", *preference);
        app_preference().setContent(content);
        env.device.change([&](auto& state) { state.preferred_languages = system; });
        // Rebuilt last, once both the preference and the system list are set.
        manager.initDictionary();
    }

    void expect_table(const language::Table& table) const {
        const auto& dictionary = *manager.LocalKeyDictionary();
        // Equal sizes rule out entries beyond those the table lists.
        EXPECT_EQ(dictionary.size(), table.size());
        for (const auto& [key, text] : table) EXPECT_EQ(manager.getLocalString(key), text) << key;
    }

    qn::platform::simulated::Environment env;
    qn::platform::simulated::TemporaryDeviceRoot root;
    LanguageManager& manager = LanguageManager::instance();
};

TEST_F(LanguageManagerTest, AutoTakesTheSystemsFirstLanguageAndOnlyExactCodesAreTranslated) {
    struct Case {
        std::optional<std::string> preference;
        std::vector<std::string> system;
        const language::Table& table;
    };
    // Only the first system language counts and only an exact code selects a table: "zh-Hant-TW",
    // "ja-JP", and "en-GB" ahead of "ja" all give English, as do an unknown "fr" and an empty
    // list.
    const Case cases[] = {
        {"auto", {"zh-Hant", "ja"}, language::traditional_chinese},
        {"auto", {"zh-Hans"}, language::simplified_chinese},
        {"auto", {"ja"}, language::japanese},
        {"auto", {"zh-Hant-TW"}, language::english},
        {"auto", {"ja-JP"}, language::english},
        {"auto", {"en-GB", "ja"}, language::english},
        {std::nullopt, {"zh-Hans"}, language::simplified_chinese},
        {"ja", {"zh-Hant"}, language::japanese},
        {"zh-Hant", {"en"}, language::traditional_chinese},
        {"fr", {"ja"}, language::english},
        {"auto", {}, language::english},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preference.value_or("(none)") + " over " + (c.system.empty() ? "(none)" : c.system[0]));
        choose(c.preference, c.system);
        expect_table(c.table);
    }
}

TEST_F(LanguageManagerTest, TheSameLanguageKeepsTheSameTable) {
    choose("zh-Hant");
    choose("ja");
    const auto built = manager.LocalKeyDictionary();
    choose("auto", {"ja"});

    // Pointers are compared: going from "ja" to an "auto" that resolves to "ja" keeps the very
    // dictionary object, and langauge() reports the resolved code.
    EXPECT_EQ(manager.LocalKeyDictionary(), built);
    EXPECT_EQ(manager.langauge(), "ja");
}

TEST_F(LanguageManagerTest, ASwitchOfLanguageReplacesTheWholeTable) {
    choose("ja");
    const auto japanese = manager.LocalKeyDictionary();
    choose("zh-Hans");

    // After a switch the manager holds a different dictionary object, filled wholly from the new
    // table.
    EXPECT_NE(manager.LocalKeyDictionary(), japanese);
    EXPECT_EQ(manager.langauge(), "zh-Hans");
    expect_table(language::simplified_chinese);
}

TEST_F(LanguageManagerTest, AnythingButAKeyReadsEmpty) {
    choose("en");
    // Matching is exact, so case and a trailing space both miss, as does the empty key.
    for (const std::string key : {"KeyNothing", "", "keyauto", "KeyAuto "}) {
        EXPECT_EQ(manager.getLocalString(key), "empty") << key;
    }
    EXPECT_EQ(manager.getLocalString(KeyPADWEnbale), "PADW (PAD)");
}

} // namespace
