// qn-plan's options turned into settings.
#include "tests/support/rune_numbers.h"
#include "tools/qn-plan/options.h"

#include <gtest/gtest.h>

#include <functional>

namespace qn::plan {
namespace {

using test::kFire;
using test::kWater;

// Feeds argument lists to parse_options, each time starting from a default GameSettings, and
// checks the Options and settings that come back. The first test pairs each argument list with a
// predicate over the parsed Options and requires both an empty error and a true predicate. The
// other two tests check the exact wording of refusals. Values that are malformed or out of range
// must be quoted at the end of the message. A value that is missing, empty or shaped like an
// option gets its own wording.
TEST(QnPlanOptions, SettingsFollowTheOptions) {
    struct Case {
        std::vector<std::string> arguments;
        // One boolean per case, so a failure shows which arguments failed but not which clause of
        // the predicate was false.
        std::function<bool(const Options&)> holds;
    };
    const std::vector<Case> cases = {
        {{}, [](const Options& o) {
             // With no arguments the defaults hold: width 256, depth 32, four directions, not
             // powerful, all_default still set, and no boards, file, start or craft.
             const GameSettings& s = o.settings;
             return s.game_type == GameType::TOS && s.preferences.algorithm_complexity == 256 &&
                    s.preferences.max_depth == 32 && !s.powerful && !s.allow_extend_dir && s.all_default &&
                    o.boards.empty() && !o.file && !o.start && o.dragonary_craft == DragonaryCraft::None;
         }},
        {{"--game", "pad7X6", "--strategy", "bottom-row"}, [](const Options& o) {
             // The game name is taken regardless of letter case: pad7X6 yields PAD7x6.
             return o.settings.game_type == GameType::PAD7x6 &&
                    o.settings.algorithm_strategy == AlgorithmStrategyType::BottomRow;
         }},
        {{"--width", "512", "--depth", "64", "--eight", "--powerful", "--stable"}, [](const Options& o) {
             const GameSettings& s = o.settings;
             return s.preferences.algorithm_complexity == 512 && s.preferences.max_depth == 64 &&
                    s.allow_extend_dir && s.powerful && s.stable_combo;
         }},
        {{"--target", "4", "--start", "2,3"}, [](const Options& o) {
             // start is tested before its fields are read, since it is empty unless --start was
             // given.
             return o.settings.target_combo == 4 && o.start && o.start->col == 2 && o.start->row == 3;
         }},
        {{"--short", "RB", "--boundary"}, [](const Options& o) {
             const GameSettings& s = o.settings;
             // The letters R and B switch on short combos for Fire and Water; Heart, not named,
             // stays off.
             return s.tos.short_combo[kFire] && s.tos.short_combo[kWater] &&
                    !s.tos.short_combo[static_cast<int>(RuneType::Heart)] && s.tos.boundary_revolution;
         }},
        {{"--attack", "R=5", "--priority", "B=0", "--babylon", "L"}, [](const Options& o) {
             // R=5 gives Fire the Row8 pattern and B=0 gives Water the Reserve priority; any such
             // change clears all_default.
             const GameSettings& s = o.settings;
             // The weights follow: setup has run.
             return s.attack_pattern[kFire] == AttackPatternType::Row8 && s.weight[5][kFire] == 10.0 &&
                    s.rune_priority[kWater] == PriorityType::Reserve && !s.all_default && s.row_pattern_on &&
                    s.tos.babylon_color == RuneType::Light;
         }},
        {{"--dc", "connection", "--json", "--summary", "-f", "-", "HBRG"}, [](const Options& o) {
             // A lone - is accepted as the file, and the word HBRG, not being an option, becomes a
             // board.
             return o.dragonary_craft == DragonaryCraft::PatternOfConnection && o.json && o.summary &&
                    o.file == "-" && o.boards == std::vector<std::string>{"HBRG"};
         }},
        // "--" ends the options: the words after it are boards, a second "--" too.
        {{"--json", "--", "--summary", "--"}, [](const Options& o) {
             // summary stays false because the --summary after the first -- is read as a board.
             return o.json && !o.summary && o.boards == std::vector<std::string>{"--summary", "--"};
         }},
    };
    for (const Case& c : cases) {
        // A fresh GameSettings for each case, so no case inherits settings from another.
        const ParseResult parsed = parse_options(c.arguments, GameSettings());
        std::string shown;
        // The arguments joined with blanks, used only in failure messages.
        for (const std::string& argument : c.arguments) shown += argument + " ";
        EXPECT_EQ(parsed.error, "") << shown;
        EXPECT_TRUE(c.holds(parsed.options)) << shown;
    }
}

TEST(QnPlanOptions, BadValuesAreRefused) {
    // Each pair is an option followed by a value it must refuse: too large, malformed, of the
    // wrong shape, or an unknown name.
    const std::vector<std::vector<std::string>> cases = {
        {"--game", "chess"},   {"--strategy", "greedy"}, {"--width", "513"},   {"--depth", "65"},
        {"--depth", "3x"},     {"--target", "7"},        {"--start", "7,0"},   {"--start", "1"},
        {"--short", "RX"},     {"--attack", "R=6"},      {"--attack", "Q=1"},  {"--priority", "R=3"},
        {"--babylon", "RB"},   {"--dc", "spell"},
    };
    for (const auto& arguments : cases) {
        const ParseResult parsed = parse_options(arguments, GameSettings());
        // The message names the option first and quotes the refused value last, e.g. --width needs
        // …, not "513".
        EXPECT_TRUE(parsed.error.starts_with(arguments[0] + " needs ")) << parsed.error;
        EXPECT_TRUE(parsed.error.ends_with(", not \"" + arguments[1] + "\"")) << parsed.error;
    }
}

TEST(QnPlanOptions, AMissingValueOrAnOptionInItsPlaceIsRefused) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Messages are compared whole. A missing value (-f alone, or --dc at the end) and an empty one
    // (--game "") both end after the requirement with no "not". A value starting with -
    // (--summary, --, -1,0) is refused as "the option".
    const std::vector<Case> cases = {
        {{"-f"}, "-f needs a file (- for standard input)"},
        {{"-f", "--summary"}, "-f needs a file (- for standard input), not the option --summary"},
        {{"--width", "--json", "HBRG"}, "--width needs a number from 1 to 512, not the option --json"},
        {{"--game", ""}, "--game needs a game (TOS, PAD, PADW, PAD7x6, PAD5x4, SANGO, SANGOPUZZLE, MASM or KMA)"},
        {{"--width", "0"}, "--width needs a number from 1 to 512, not \"0\""},
        {{"-f", "--", "boards.txt"}, "-f needs a file (- for standard input), not the option --"},
        {{"--start", "-1,0"}, "--start needs COL,ROW, not the option -1,0"},
        {{"--summary", "--dc"}, "--dc needs connection, destruction or transposition"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_options(c.arguments, GameSettings()).error, c.error);
    // A lone - is standard input, no option.
    EXPECT_EQ(parse_options({"-f", "-"}, GameSettings()).options.file, "-");
}

} // namespace
} // namespace qn::plan
