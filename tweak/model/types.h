#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn {

enum class GameType : std::uint8_t {
    NoGame = 0,
    TOS = 1,
    PAD = 2,
    PADW = 3,
    PAD7x6 = 4,
    PAD5x4 = 5,
    SANGO = 6,
    SANGOPUZZLE = 7,
    MASM = 8,
    KMA = 9,
};

// Kinds 12 and 13 are valid but unnamed. Only kinds from Heart on can match.
enum class RuneType : std::uint8_t {
    Unknown = 0,
    Question = 1,
    Frozen = 2,
    None = 3,
    Heart = 4,
    Water = 5,
    Fire = 6,
    Wood = 7,
    Light = 8,
    Dark = 9,
    Jammer = 10,
    Poison = 11,
};
inline constexpr int kRuneTypeCount = 14;

enum class RuneAdditionType : std::uint8_t {
    Normal = 0,
    Monochrome = 1,
    Freeze = 2,
    Lighting = 3,
    Burn = 4,
    Special = 5,
};

enum class PriorityType : std::uint8_t {
    Reserve = 0, // never to dissolve
    Normal = 1,
    Priority = 2, // preferred
};

// Rows count downwards, so Up lowers the row index. Even values are the
// four orthogonal moves; the opposite of d is (d + 4) & 7.
enum class DirectionType : std::uint8_t {
    Up = 0,
    UpLeft = 1,
    Left = 2,
    LeftDown = 3,
    Down = 4,
    DownRight = 5,
    Right = 6,
    RightUp = 7,
};

// Also the row of the weight table.
enum class AttackPatternType : std::uint8_t {
    None = 0,
    Aligned3 = 1,
    Aligned4 = 2,
    Aligned5 = 3,
    Row6 = 4,
    Row8 = 5,
};
inline constexpr int kAttackPatternCount = 6;

enum class AlgorithmStrategyType : std::uint8_t {
    Normal = 0,
    PuzzleFrame = 1,
    Babylon = 2,
    BottomRow = 3,
    CrossHeart = 4,
};

enum class LanguageType : std::uint8_t {
    Automatic = 0,
    TraditionalChinese = 1, // "zh-Hant"
    SimplifiedChinese = 2,  // "zh-Hans"
    Japanese = 3,           // "ja"
    English = 4,            // "en"
};

std::string game_type_to_string(GameType type);
// The game whose game_type_to_string is `name`, in any case ("pad7x6",
// "SangoPuzzle"); nothing for "NoGame" and names of no game.
std::optional<GameType> game_type_named(std::string_view name);
LanguageType language_to_type(const std::string& language);
std::string rune_type_to_string(RuneType type, bool upper);
// The flag is accepted for symmetry with rune_type_to_string and ignored.
std::string rune_type_to_chinese_string(RuneType type, bool upper);
std::string rune_add_type_to_string(RuneAdditionType type);
std::string dir_to_string(DirectionType direction);
AttackPatternType attack_pattern_type_for_num(std::uint8_t match_size);
std::uint8_t num_for_attack_pattern_type(AttackPatternType pattern);

constexpr DirectionType opposite(DirectionType direction) {
    return static_cast<DirectionType>((static_cast<unsigned>(direction) + 4) & 7);
}

} // namespace qn
