/*
 * Checks the text conversions in types.h. These cover game names in both directions, rune letters
 * and characters, addition and direction labels, opposite directions, language codes, and the
 * mapping between attack patterns and match sizes. Every conversion is driven by enum value,
 * including values outside the defined ones, and the expected fallback for those values is part of
 * each check.
 */
#include "tweak/model/types.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qn;

TEST(Conversions, GameTypeTexts) {
    const std::vector<std::string> texts = {"NoGame", "TOS", "PAD", "PADW", "PAD7x6",
                                            "PAD5x4", "SANGO", "SANGOPUZZLE", "MASM", "KMA"};
    // The names follow the enum order from 0 to 9. The values 10 and 255 fall back to "NoGame".
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(game_type_to_string(static_cast<GameType>(i)), texts[i]);
    EXPECT_EQ(game_type_to_string(static_cast<GameType>(10)), "NoGame");
    EXPECT_EQ(game_type_to_string(static_cast<GameType>(255)), "NoGame");
}

TEST(Conversions, GameTypeNamedInAnyCase) {
    struct Case {
        const char* name;
        std::optional<GameType> game;
    };
    const Case cases[] = {
        {"TOS", GameType::TOS},       {"tos", GameType::TOS},       {"pad", GameType::PAD},
        {"Padw", GameType::PADW},     {"pad7X6", GameType::PAD7x6}, {"PAD5x4", GameType::PAD5x4},
        {"sango", GameType::SANGO},   {"SangoPuzzle", GameType::SANGOPUZZLE},
        {"masm", GameType::MASM},     {"KMA", GameType::KMA},
        // NoGame names no game; nor does a name with more or less to it.
        {"NoGame", std::nullopt},     {"", std::nullopt},           {"PAD ", std::nullopt},
        {"PA", std::nullopt},         {"PAD7x", std::nullopt},      {"chess", std::nullopt},
    };
    // A name must match a game in full, with case ignored. "NoGame", the empty string, a trailing
    // space and a prefix all give no game.
    for (const Case& c : cases) EXPECT_EQ(game_type_named(c.name), c.game) << '"' << c.name << '"';
}

TEST(Conversions, RuneTexts) {
    const std::string letters = "IQCIHBRGLDNPII";
    const std::vector<std::string> characters = {"無", "問", "凍", "無", "心", "水", "火",
                                                 "木", "光", "暗", "邪", "毒", "無", "無"};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const auto type = static_cast<RuneType>(i);
        // The flag picks the upper-case or lower-case letter for the same kind. The Chinese text
        // ignores the flag. A kind past the table, such as 200, gives "I".
        EXPECT_EQ(rune_type_to_string(type, true), std::string(1, letters[i]));
        EXPECT_EQ(rune_type_to_string(type, false), std::string(1, static_cast<char>(std::tolower(letters[i]))));
        EXPECT_EQ(rune_type_to_chinese_string(type, true), characters[i]);
        EXPECT_EQ(rune_type_to_chinese_string(type, false), characters[i]);
    }
    EXPECT_EQ(rune_type_to_string(static_cast<RuneType>(200), true), "I");
}

TEST(Conversions, AdditionAndDirectionTexts) {
    const std::vector<std::string> additions = {"noraml", "monochrome", "freeze", "lighting", "burn", "special", "noraml"};
    for (std::size_t i = 0; i < additions.size(); ++i) {
        // The addition value 6 gives the same text as value 0.
        EXPECT_EQ(rune_add_type_to_string(static_cast<RuneAdditionType>(i)), additions[i]);
    }
    const std::vector<std::string> directions = {"[U]", "[UL]", "[L]", "[LD]", "[D]", "[DR]", "[R]", "[RU]", ""};
    for (std::size_t i = 0; i < directions.size(); ++i) {
        // The value 8 is not a direction and gives an empty label.
        EXPECT_EQ(dir_to_string(static_cast<DirectionType>(i)), directions[i]);
    }
    EXPECT_EQ(opposite(DirectionType::Up), DirectionType::Down);
    EXPECT_EQ(opposite(DirectionType::RightUp), DirectionType::LeftDown);
}

TEST(Conversions, LanguageIsExactAndCaseSensitive) {
    const std::vector<std::pair<std::string, LanguageType>> cases = {
        {"", LanguageType::Automatic},           {"auto", LanguageType::Automatic},
        {"zh-Hant", LanguageType::TraditionalChinese}, {"zh-Hans", LanguageType::SimplifiedChinese},
        {"ja", LanguageType::Japanese},          {"en", LanguageType::English},
        {"zh-hant", LanguageType::Automatic},    {"fr", LanguageType::Automatic}};
    // The match is exact and case-sensitive. "zh-hant" and any unknown code fall back to
    // Automatic, as does the empty string.
    for (const auto& [text, type] : cases) EXPECT_EQ(language_to_type(text), type) << text;
}

TEST(Conversions, AttackPatternSizes) {
    const std::vector<std::pair<int, AttackPatternType>> by_size = {
        {0, AttackPatternType::Row8}, {1, AttackPatternType::Row8}, {2, AttackPatternType::Aligned3},
        {3, AttackPatternType::Aligned3}, {4, AttackPatternType::Aligned4}, {5, AttackPatternType::Aligned5},
        {6, AttackPatternType::Row6}, {7, AttackPatternType::Row8}, {8, AttackPatternType::Row8},
        {9, AttackPatternType::Row8}, {255, AttackPatternType::Row8}};
    for (const auto& [size, pattern] : by_size) {
        // Match sizes 2 and 3 give Aligned3, and 4, 5 and 6 give their own patterns. Every other
        // size, from 0 and 1 up to 255, gives Row8.
        EXPECT_EQ(attack_pattern_type_for_num(static_cast<std::uint8_t>(size)), pattern) << size;
    }
    const std::vector<int> nominal = {3, 3, 4, 5, 6, 8, 0};
    for (std::size_t i = 0; i < nominal.size(); ++i) {
        // The nominal size is listed by pattern value from 0 to 6, and value 6 gives 0.
        EXPECT_EQ(num_for_attack_pattern_type(static_cast<AttackPatternType>(i)), nominal[i]);
    }
}

} // namespace
