/*
 * Converts the model's enums to and from the text and numbers shown to users and used by the
 * planner. Each enum-to-text lookup guards its index, falling back to the first entry or to an
 * empty result.
 */
#include "tweak/model/types.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qn {
namespace {

struct RuneText {
    char letter;
    std::string_view character;
};

constexpr std::array<RuneText, kRuneTypeCount> kRuneTexts{{
    {'I', "無"}, {'Q', "問"}, {'C', "凍"}, {'I', "無"}, {'H', "心"}, {'B', "水"}, {'R', "火"},
    {'G', "木"}, {'L', "光"}, {'D', "暗"}, {'N', "邪"}, {'P', "毒"}, {'I', "無"}, {'I', "無"},
}};

const RuneText& rune_text(RuneType type) {
    const auto index = static_cast<std::size_t>(type);
    // Any kind past the table reads as entry 0.
    return kRuneTexts[index < kRuneTexts.size() ? index : 0];
}

// Each game's name, by its value.
constexpr std::array<std::string_view, 10> kGameNames{
    "NoGame", "TOS", "PAD", "PADW", "PAD7x6", "PAD5x4", "SANGO", "SANGOPUZZLE", "MASM", "KMA"};

} // namespace

std::string game_type_to_string(GameType type) {
    const auto index = static_cast<std::size_t>(type);
    // An out-of-range value is named as entry 0.
    return std::string(kGameNames[index < kGameNames.size() ? index : 0]);
}

std::optional<GameType> game_type_named(std::string_view name) {
    // ASCII only: a name's case never depends on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto same = [&](char a, char b) { return lower(a) == lower(b); };
    // Starting at 1 keeps NoGame from ever matching.
    for (std::size_t index = 1; index < kGameNames.size(); ++index) {
        // ranges::equal also requires equal lengths, so a prefix such as "pad" does not match
        // "PADW".
        if (std::ranges::equal(kGameNames[index], name, same)) return static_cast<GameType>(index);
    }
    return std::nullopt;
}

LanguageType language_to_type(const std::string& language) {
    // Matching is exact and case-sensitive: "EN" gives Automatic.
    if (language == "zh-Hant") return LanguageType::TraditionalChinese;
    if (language == "zh-Hans") return LanguageType::SimplifiedChinese;
    if (language == "ja") return LanguageType::Japanese;
    if (language == "en") return LanguageType::English;
    return LanguageType::Automatic; // "", "auto" and anything unknown
}

std::string rune_type_to_string(RuneType type, bool upper) {
    const char letter = rune_text(type).letter;
    // The lower-case letter is made by shifting from 'A' to 'a'.
    return std::string(1, upper ? letter : static_cast<char>(letter - 'A' + 'a'));
}

std::string rune_type_to_chinese_string(RuneType type, bool /*upper*/) {
    return std::string(rune_text(type).character);
}

std::string rune_add_type_to_string(RuneAdditionType type) {
    switch (type) {
    case RuneAdditionType::Monochrome: return "monochrome";
    case RuneAdditionType::Freeze: return "freeze";
    case RuneAdditionType::Lighting: return "lighting";
    case RuneAdditionType::Burn: return "burn";
    case RuneAdditionType::Special: return "special";
    default: return "noraml";
    }
}

std::string dir_to_string(DirectionType direction) {
    static constexpr std::array<std::string_view, 8> texts{"[U]", "[UL]", "[L]", "[LD]",
                                                           "[D]", "[DR]", "[R]", "[RU]"};
    const auto index = static_cast<std::size_t>(direction);
    // Values outside 0..7 give an empty string.
    return index < texts.size() ? std::string(texts[index]) : std::string();
}

AttackPatternType attack_pattern_type_for_num(std::uint8_t match_size) {
    switch (match_size) {
    case 2:
    // A two-rune match counts as three-aligned.
    case 3: return AttackPatternType::Aligned3;
    case 4: return AttackPatternType::Aligned4;
    case 5: return AttackPatternType::Aligned5;
    case 6: return AttackPatternType::Row6;
    // 0, 1 and anything above 8 also fall here.
    default: return AttackPatternType::Row8; // 7, 8 and every size outside 2..8
    }
}

std::uint8_t num_for_attack_pattern_type(AttackPatternType pattern) {
    static constexpr std::array<std::uint8_t, kAttackPatternCount> sizes{3, 3, 4, 5, 6, 8};
    const auto index = static_cast<std::size_t>(pattern);
    // Reverses attack_pattern_type_for_num only partly: 4 gives Aligned4 and back 4, but 7 gives
    // Row8 and back 8; None gives 3 and unknown patterns 0.
    return index < sizes.size() ? sizes[index] : 0;
}

} // namespace qn
