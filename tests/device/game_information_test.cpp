/*
 * Tests of the game information page: reading the monster table, reading the battle data (waves)
 * from the save's cache, and turning both into text. Pure cases call `readMonsterTable`,
 * `readWaves` and `describe` straight; the last group opens the page on an emulated TOS and reads
 * the label it shows. `readWaves` returns an empty result for data it cannot use and logs exactly
 * one line giving the cause. The description stops at `kMaxWaves`, `kMaxEnemies` and
 * `kMaxTextBytes`, and it ends by saying the rest is left out whenever it stops early.
 */
#include "setting_pages_fixture.h"

#include "emulator/art/tos-monsters.h"
#include "emulator/installed-apps.h"
#include "qn/platform/device_files.h"
#include "qn/platform/property_list.h"
#include "qn/platform/virtual/environment.h"
#include "tweak/interface/pages/game-information-view.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace qn::test {
namespace {

using Names = GameInformationView::MonsterMap;

// ---- The monster table, line by line.

struct TableCase {
    // Names the case in gtest's output.
    const char* name;
    // The raw text of the table as the file holds it.
    const char* table;
    // The id to names map the table must yield, in full.
    Names names;
};

class MonsterTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(MonsterTable, KeepsTheLinesOfFourFieldsWithAnIdAfterTheNinthCharacter) {
    // The size check first, then each expected entry, so a map with extra ids also fails.
    const Names names = GameInformationView::readMonsterTable(GetParam().table);
    ASSERT_EQ(names.size(), GetParam().names.size());
    for (const auto& [id, monster] : GetParam().names) {
        ASSERT_TRUE(names.contains(id)) << id;
        EXPECT_EQ(names.at(id).first_text, monster.first_text);
        EXPECT_EQ(names.at(id).second_text, monster.second_text);
    }
}

// A line is kept only with exactly four comma-separated fields; the id is read from the digits
// that follow the first nine characters of the second field, trimmed of blanks.
// "nine_characters_skipped" shows that nine characters with nothing after them, or an all-digit
// field of nine, give no entry. "characters_not_bytes" shows that nine multi-byte characters count
// as nine. For ids, a later line overwrites an earlier one, no digits gives id 0, and reading
// stops at the first non-digit.
INSTANTIATE_TEST_SUITE_P(
    Lines, MonsterTable,
    ::testing::Values(
        TableCase{"blanks_trimmed", "1,tos.card.123, Name ,\tKind \r\n", {{123, {"Name", "Kind"}}}},
        TableCase{"nine_characters_skipped", "1,tos.card.,A,B\n2,123456789,A,B\n", {}},
        TableCase{"five_fields_skipped", "1,tos.card.7,A,B,C\n", {}},
        TableCase{"three_fields_skipped", "1,tos.card.7,A\n", {}},
        TableCase{"later_line_wins", "1,tos.card.7,A,B\n2,tos.card.7,C,D\n", {{7, {"C", "D"}}}},
        TableCase{"no_digits_is_id_0", "1,tos.card.xyz,A,B\n", {{0, {"A", "B"}}}},
        TableCase{"digits_up_to_another_character", "1,tos.card. 42abc,A,B\n", {{42, {"A", "B"}}}},
        TableCase{"empty_and_garbage_lines", "\n,,,\n\xff\xfe,\x01\n", {}},
        TableCase{"characters_not_bytes", "1,龍龍龍龍龍龍龍龍龍5,A,B\n", {{5, {"A", "B"}}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- The waves as text.

const Names kNames{{101, {"Aqua Imp", "Water"}}, {106, {"Tide Knight", "Water"}}};

struct WavesCase {
    const char* name;
    std::string cache;
    std::string text;
};

class Waves : public ::testing::TestWithParam<WavesCase> {};

TEST_P(Waves, AreWrittenWaveByWave) {
    // The expected text is empty when `readWaves` gives nothing.
    const auto waves = GameInformationView::readWaves(GetParam().cache);
    EXPECT_EQ(waves ? GameInformationView::describe(*waves, kNames) : "", GetParam().text);
}

// The cache holds 32 characters before its JSON; the page skips them unread.
const std::string kHeader(32, '#');

// A known enemy shows its name and kind and then each of HP, attack and defense; a drop shows as
// "kind(name)". An unknown id shows "unknown" with an empty kind line, and a missing stat shows
// "nil". In "wrong_types_left_out", the leading 5 is not a wave yet is still counted, so the shown
// wave is "Wave 2". Inside it, the enemy 7 is dropped, while a string id, a text HP and a boolean
// defense are left out of the text and the enemy itself stays.
INSTANTIATE_TEST_SUITE_P(
    Caches, Waves,
    ::testing::Values(
        WavesCase{"known_enemy_with_extras_and_a_known_drop",
                  kHeader + R"([{"enemies":[{"monsterId":101,"extras":{"HP":1200,"attack":300,"defense":40},)"
                            R"("lootItem":{"card":{"monsterId":106}}}]}])",
                  "---------- Wave 1 ----------\nAqua Imp\nWater\nHP : 1200\nattack : 300\ndefense : 40\n"
                  "drop card : \n-> Water(Tide Knight)\n\n"},
        WavesCase{"two_waves_and_an_unknown_enemy",
                  kHeader + R"([{"enemies":[]},{"enemies":[{"monsterId":9,"extras":{"HP":5},"lootItem":{"card":{"monsterId":8}}}]}])",
                  "---------- Wave 1 ----------\n---------- Wave 2 ----------\nunknown\n\nHP : 5\nattack : nil\n"
                  "defense : nil\ndrop card : \n-> unknown\n\n"},
        WavesCase{"thirty_three_characters", kHeader + "[", ""},
        WavesCase{"not_json", kHeader + "[{,]", ""},
        WavesCase{"top_level_not_an_array", kHeader + R"({"enemies":[]})", ""},
        // Items of another shape are left out; the rest shows.
        WavesCase{"wrong_types_left_out",
                  kHeader + R"([5,{"enemies":[7,{"monsterId":"101","extras":{"HP":"many","attack":2.5,"defense":true},)"
                            R"("lootItem":{"card":3}},{"monsterId":4294967397}]}])",
                  "---------- Wave 2 ----------\nunknown\n\nattack : 2.5\n\nunknown\n\n\n"},
        WavesCase{"enemies_not_an_array", kHeader + R"([{"enemies":{}}])", "---------- Wave 1 ----------\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Battle data the page cannot show is said, once, with the cause: the
// value and where it is, or how the data is cut short.
TEST(UnusableWaves, AreSaidWithTheirCause) {
    // Each case pairs data that must be refused with the part of the one log line that states why.
    const struct {
        const char* name;
        std::string cache;
        const char* cause;
    } cases[] = {
        {"a number out of range", kHeader + R"([{"enemies":[{"monsterId":1e999}]}])",
         "number overflow parsing '1e999' (at byte 31 of the JSON)"},
        {"JSON cut short", kHeader + R"([{"enemies":[{"monsterId":1)", "unexpected end of input"},
        {"a cache cut short", kHeader, "it is cut short: fewer than 34 characters"},
        {"a C1 control byte in the value", kHeader + "[\x9B" "31m]", "\\x9b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh environment for each case, so its log holds only that case's lines.
        platform::simulated::Environment env;
        EXPECT_FALSE(GameInformationView::readWaves(c.cache));
        const auto lines = env.log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines.front().find("game information: the battle data is unusable: "), std::string::npos) << lines.front();
        EXPECT_NE(lines.front().find(c.cause), std::string::npos) << lines.front();
        // The raw control byte must never reach the log; it shows escaped as "\x9b".
        EXPECT_EQ(lines.front().find('\x9B'), std::string::npos);
    }
}

// ---- What the page shows at most.

// `waves` waves of `enemies` empty enemies each, as the cache holds them.
std::string empty_enemies(std::size_t waves, std::size_t enemies) {
    // For example, (2, 1) gives the header then [{"enemies":[{}]},{"enemies":[{}]}].
    std::string cache = kHeader + "[";
    for (std::size_t w = 0; w < waves; ++w) {
        cache += w ? ",{\"enemies\":[" : "{\"enemies\":[";
        for (std::size_t e = 0; e < enemies; ++e) cache += e ? ",{}" : "{}";
        cache += "]}";
    }
    return cache + "]";
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    // Searches again from one past each match, so overlapping matches are counted too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

TEST(InformationCaps, WavesEnemiesAndTextStopAtTheirCapsAndSaySo) {
    const std::string long_name(3000, 'N');
    // Two names of 3000 characters each per enemy, so a few enemies outrun the text cap.
    const Names names{{1, {long_name, long_name}}};
    std::string named_enemies = kHeader + R"([{"enemies":[)";
    for (int e = 0; e < 5; ++e) named_enemies += e ? R"(,{"monsterId":1})" : R"({"monsterId":1})";
    named_enemies += "]}]";
    struct Case {
        const char* name;
        std::string cache;
        std::size_t waves;
        std::size_t enemies;
        // Whether the text must end with the note that the rest is left out.
        bool cut;
    };
    const std::size_t waves = GameInformationView::kMaxWaves;
    const std::size_t enemies = GameInformationView::kMaxEnemies;
    const std::vector<Case> cases = {
        {"waves up to the cap", empty_enemies(waves, 1), waves, waves, false},
        {"one wave more", empty_enemies(waves + 1, 1), waves, waves, true},
        {"enemies up to the cap", empty_enemies(1, enemies), 1, enemies, false},
        {"one enemy more", empty_enemies(1, enemies + 1), 1, enemies, true},
        {"twenty thousand enemies", empty_enemies(1, 20000), 1, enemies, true},
        {"names longer than the text may be", named_enemies, 1, 2, true},
        {"battle data longer than is read",
         kHeader + R"([{"enemies":[{"extras":{"HP":1},"notes":")" +
             std::string(GameInformationView::kMaxCacheBytes, 'x') + R"("}]}])",
         1, 1, true},
        {"nesting deeper than any floor's", kHeader + std::string(100000, '[') + std::string(100000, ']'), 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = GameInformationView::readWaves(c.cache);
        ASSERT_TRUE(parsed);
        const std::string text = GameInformationView::describe(*parsed, names);
        EXPECT_EQ(count(text, "---------- Wave "), c.waves);
        // Each empty enemy shows as "unknown" and each named one as its long name twice, so the
        // sum counts the enemies that were shown.
        EXPECT_EQ(count(text, "unknown\n") + count(text, long_name + "\n" + long_name), c.enemies);
        EXPECT_EQ(text.ends_with("the rest is left out)\n"), c.cut) << text.substr(text.size() - 100);
        // The text may exceed its cap by at most 200 bytes, room for the closing note.
        EXPECT_LE(text.size(), GameInformationView::kMaxTextBytes + 200);
    }
}

// ---- The page on the emulated TOS.

class InformationPage : public SettingPagesTest {
protected:
    std::string shown_text() {
        // Gives "<no page>" when the view on screen is not this page or has no content label.
        auto* page = dynamic_cast<GameInformationView*>(container()->setting().get());
        return page && page->content() ? page->content()->text() : "<no page>";
    }
    static std::string tos_save() {
        for (const InstalledApp& app : installed_apps(GameType::PAD))
            if (app.game == GameType::TOS) return save_file(app);
        return {};
    }
};

TEST_F(InformationPage, ListsTheWavesWithTheMonstersOfTheTable) {
    start();
    open("GameInformationView");
    const std::string text = shown_text();
    EXPECT_TRUE(text.starts_with("---------- Wave 1 ----------\n")) << text;
    EXPECT_EQ(text.find("unknown"), std::string::npos) << text;
    int named = 0;
    // More than one monster of the emulated game's set must appear by name.
    for (const Monster& monster : tos_monsters()) named += text.find(monster.name + "\n") != std::string::npos;
    EXPECT_GT(named, 1) << text;
}

TEST_F(InformationPage, OpensWithACorruptTable) {
    start();
    // The table is overwritten after the start and before the page opens, so the check holds only
    // if the page reads the table when it opens.
    std::ofstream(*platform::host_path(std::string(kSystemBundle) + "/Resource/tos.monster.csv"),
                  std::ios::binary | std::ios::trunc)
        << "\xff\xfe,,\n1,2\ntos.card.101,,,,\n";
    open("GameInformationView");
    const std::string text = shown_text();
    // With no usable line in the table, the first enemy is unknown yet its stats still show.
    EXPECT_TRUE(text.starts_with("---------- Wave 1 ----------\nunknown\n\nHP : ")) << text;
}

TEST_F(InformationPage, OpensEmptyWithCorruptBattleData) {
    start();
    auto save = platform::plist::read_file(tos_save());
    ASSERT_TRUE(save && save->get_if<platform::plist::Dictionary>());
    (*save->get_if<platform::plist::Dictionary>())["MH_CACHE_RUNTIME_DATA_CURRENT_FLOOR_WAVES"] =
        std::string(kHeader + "[{\"enemies\":[{\"monsterId\":");
    ASSERT_TRUE(platform::plist::write_file(tos_save(), *save));
    open("GameInformationView");
    // The refused data leaves the page empty, but it still opens and the pages beyond it are still
    // reached.
    EXPECT_EQ(shown_text(), "");
    swipe(+1);
    EXPECT_EQ(name_on_view(), "AboutSettingView") << "the screen goes on";
}

TEST_F(InformationPage, OpensOnASaveOfTwentyThousandEnemies) {
    start();
    auto save = platform::plist::read_file(tos_save());
    ASSERT_TRUE(save && save->get_if<platform::plist::Dictionary>());
    auto& battle_data = (*save->get_if<platform::plist::Dictionary>())["MH_CACHE_RUNTIME_DATA_CURRENT_FLOOR_WAVES"];
    // 20000 empty enemies in one wave; the page shows the first up to its cap and the closing
    // note.
    battle_data = empty_enemies(1, 20000);
    ASSERT_TRUE(platform::plist::write_file(tos_save(), *save));
    open("GameInformationView");
    const std::string text = shown_text();
    EXPECT_TRUE(text.starts_with("---------- Wave 1 ----------\nunknown\n")) << text.substr(0, 100);
    EXPECT_TRUE(text.ends_with("the rest is left out)\n"));
}

} // namespace
} // namespace qn::test
