/*
 * Turns qn-plan's command-line words into an Options record. parse_options builds two tables:
 * options that take a value, each with the wording of what it needs and a function that checks and
 * applies it, and flags that apply at once. It walks the words once, in order, so a later value of
 * a single-valued option replaces an earlier one, and it stops at the first bad word with the
 * error set. The small parsers below it return nullopt on any bad input. Changes land on a copy of
 * the given GameSettings, and that copy's setup() runs only once every word was accepted.
 */
#include "tools/qn-plan/options.h"

#include "command-line/arguments.h"
#include "command-line/game-option.h"
#include "command-line/wording.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace qn::plan {

// Printed whole by qn-plan's main on -h or --help; the ranges it states are the same bounds the
// parsers in this file check.
const char* const kUsage =
    "usage: qn-plan [options] [BOARD...]\n"
    "Plans the dragging route that makes the most combos on each board.\n"
    "A board is one line of letters, row by row from the top: H heart, B water,\n"
    "R fire, G wood, L light, D dark, N jammer, P poison, Q question, C frozen,\n"
    "I unknown; upper case movable, lower case not. It fills the game's grid:\n"
    "6x5, 30 letters (TOS, PAD, SANGO, MASM, KMA; TOS also 6x8, 48 letters),\n"
    "PADW 6x6, 36; PAD7x6 7x6, 42; PAD5x4 5x4, 20; SANGOPUZZLE 7x5, 35.\n"
    "Boards come as arguments, one per line from -f FILE (- for standard input),\n"
    "or from standard input when neither is given. In a file a board may also\n"
    "take a line per row, a blank between letters, up to a blank line: the form\n"
    "qn-recognize prints. A # at the start of a line or after a blank starts a\n"
    "comment.\n"
    "\n"
    "  -f FILE              read boards from FILE\n"
    "  --game TYPE          TOS (default), PAD, PADW, PAD7x6, PAD5x4, SANGO,\n"
    "                       SANGOPUZZLE, MASM or KMA, in any case\n"
    "  --strategy NAME      normal (default), puzzle-frame, babylon, bottom-row\n"
    "                       or cross-heart\n"
    "  --width N            beam width, 1 to 512 (default 256)\n"
    "  --depth N            search generations, 1 to 64 (default 32)\n"
    "  --eight              eight move directions instead of four\n"
    "  --powerful           powerful mode: generations in groups of four\n"
    "  --target N           stop at the first route with exactly N combos (1 to 6)\n"
    "  --start COL,ROW      plan from this cell only (0-based, rows from the top)\n"
    "  --stable             with the normal strategy count the first layer only\n"
    "  --short COLOURS      two aligned runes of these colours match, e.g. RB\n"
    "  --boundary           boundary revolution: pairs match, groups under 3 drop\n"
    "  --attack COLOUR=N    attack pattern 0 to 5 of a colour, e.g. R=3\n"
    "  --priority COLOUR=N  priority of a colour: 0 never dissolve, 1 normal,\n"
    "                       2 preferred\n"
    "  --babylon COLOUR     babylon colour\n"
    "  --dc MODE            Dragonary Craft solver instead of the route search:\n"
    "                       connection, destruction or transposition\n"
    "  --json               one JSON object per line per board\n"
    "  --summary            end with one summary line over all boards\n"
    "  -h, --help           this text\n";

namespace {

// The whole text must be one number: from_chars has to succeed and stop at the end, so empty text,
// a leading blank or plus sign, trailing characters and overflow of long all give nullopt. For
// example, with low 1 and high 64, "12" gives 12, "12x" stops at the x and is refused, and "-3"
// parses but is below low.
std::optional<long> whole_number(const std::string& text, long low, long high) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < low || value > high) return std::nullopt;
    return value;
}

// The colours a per-colour option may name: the kinds that can match.
std::optional<int> colour_of_letter(char letter) {
    // Walks the kinds from Heart up to kRuneTypeCount and compares the letter with the first
    // character of each kind's movable-form name, skipping the one named "I". The first match
    // wins, and the kind's index is returned because the callers use it to index per-colour arrays
    // such as short_combo and attack_pattern.
    for (int kind = static_cast<int>(RuneType::Heart); kind < kRuneTypeCount; ++kind) {
        const std::string name = rune_type_to_string(static_cast<RuneType>(kind), true);
        if (name != "I" && name[0] == letter) return kind;
    }
    return std::nullopt;
}

// Names a person gives, in the order they are said.
template <typename Value>
using Names = std::vector<std::pair<std::string, Value>>;

// A linear search of the table that matches exactly and with case, so "Normal" is refused where
// "normal" is accepted.
template <typename Value>
std::optional<Value> named(const Names<Value>& names, const std::string& name) {
    for (const auto& [known, value] : names) {
        if (known == name) return value;
    }
    return std::nullopt;
}

// Keeps the table's order, so the message lists the names in the same order as the table that
// defines them.
template <typename Value>
std::string one_of(const Names<Value>& names) {
    std::vector<std::string> words;
    for (const auto& entry : names) words.push_back(entry.first);
    return command_line::one_of(words);
}

// The order here is the order in which the --strategy message lists the names.
const Names<AlgorithmStrategyType> kStrategies = {
    {"normal", AlgorithmStrategyType::Normal},
    {"puzzle-frame", AlgorithmStrategyType::PuzzleFrame},
    {"babylon", AlgorithmStrategyType::Babylon},
    {"bottom-row", AlgorithmStrategyType::BottomRow},
    {"cross-heart", AlgorithmStrategyType::CrossHeart},
};

const Names<DragonaryCraft> kDragonaryCrafts = {
    {"connection", DragonaryCraft::PatternOfConnection},
    {"destruction", DragonaryCraft::SpellOfDestruction},
    {"transposition", DragonaryCraft::SealOfTransposition},
};

// "R=3" into colour and value.
std::optional<std::pair<int, long>> colour_value(const std::string& text, long high) {
    // Needs at least a letter, an equals sign and one digit. With high 5, "R=3" gives R's kind and
    // 3, while "R=", "RB=3" and "R=6" are all refused.
    if (text.size() < 3 || text[1] != '=') return std::nullopt;
    const auto colour = colour_of_letter(text[0]);
    const auto value = whole_number(text.substr(2), 0, high);
    if (!colour || !value) return std::nullopt;
    return std::pair{*colour, *value};
}

// Splits at the first comma only, so "3,4,5" fails because "4,5" is not a whole number. The bounds
// 0 to 6 and 0 to 7 make the uint8_t casts lossless; they are not checked against the size of any
// particular game's grid.
std::optional<StartCell> start_cell(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto col = whole_number(text.substr(0, comma), 0, 6);
    const auto row = whole_number(text.substr(comma + 1), 0, 7);
    if (!col || !row) return std::nullopt;
    return StartCell{static_cast<std::uint8_t>(*col), static_cast<std::uint8_t>(*row)};
}

} // namespace

ParseResult parse_options(const std::vector<std::string>& arguments, const GameSettings& settings) {
    ParseResult result;
    Options& options = result.options;
    options.settings = settings;
    // The game is set to TOS whatever the given record held, so --game is the only way to pick
    // another.
    options.settings.game_type = GameType::TOS;
    GameSettings& s = options.settings;

    // Options that take a value: what the value must be, and what applies
    // it and tells whether it was good.
    struct Valued {
        // Used both when the value is missing and when it is refused, so the two messages describe
        // the value the same way.
        std::string needs;
        // Returns false to refuse the value; on true it has already written into options or s.
        std::function<bool(const std::string&)> take;
    };
    // The lambdas capture options and s by reference, which works because both maps are used only
    // within this call. Each uses the form `parsed && (assign, true)`, so the assignment happens
    // only when the value parsed.
    const std::map<std::string, Valued> valued = {
        {"-f", {"a file (- for standard input)", [&](const std::string& v) { return options.file = v, true; }}},
        {"--game", {command_line::game_option_needs(), [&](const std::string& v) {
             const auto game = game_type_named(v);
             return game && (s.game_type = *game, true);
         }}},
        {"--strategy", {"a strategy (" + one_of(kStrategies) + ")", [&](const std::string& v) {
             const auto strategy = named(kStrategies, v);
             return strategy && (s.algorithm_strategy = *strategy, true);
         }}},
        {"--width", {command_line::number_from(1, 512), [&](const std::string& v) {
             const auto n = whole_number(v, 1, 512);
             // The cast to uint16_t keeps the value, since whole_number has already limited it to
             // 512.
             return n && (s.preferences.algorithm_complexity = static_cast<std::uint16_t>(*n), true);
         }}},
        {"--depth", {command_line::number_from(1, 64), [&](const std::string& v) {
             const auto n = whole_number(v, 1, 64);
             return n && (s.preferences.max_depth = static_cast<std::uint8_t>(*n), true);
         }}},
        {"--target", {command_line::number_from(1, 6), [&](const std::string& v) {
             const auto n = whole_number(v, 1, 6);
             return n && (s.target_combo = static_cast<std::uint8_t>(*n), true);
         }}},
        {"--start", {"COL,ROW", [&](const std::string& v) { return (options.start = start_cell(v)).has_value(); }}},
        {"--short", {"colour letters", [&](const std::string& v) {
             // Each letter must name a colour, and each sets that colour's short_combo. "RB" sets
             // two colours, and a repeated letter only sets its colour again. Since a flag stays
             // set once set, several --short options add up.
             for (const char letter : v) {
                 const auto colour = colour_of_letter(letter);
                 if (!colour) return false;
                 s.tos.short_combo[*colour] = true;
             }
             // An empty value passes the loop untouched, so it is refused here.
             return !v.empty();
         }}},
        {"--attack", {"COLOUR=N", [&](const std::string& v) {
             // With the cap at 5, the cast to AttackPatternType only ever sees 0 to 5; a later
             // --attack for the same colour replaces the earlier value.
             const auto pair = colour_value(v, 5);
             return pair && (s.attack_pattern[pair->first] = static_cast<AttackPatternType>(pair->second), true);
         }}},
        {"--priority", {"COLOUR=N", [&](const std::string& v) {
             // Capped at 2, so only the three priorities the usage lists reach the cast.
             const auto pair = colour_value(v, 2);
             return pair && (s.rune_priority[pair->first] = static_cast<PriorityType>(pair->second), true);
         }}},
        {"--babylon", {"a colour letter", [&](const std::string& v) {
             // The value must be exactly one letter: "RB" or an empty value is refused before any
             // colour is looked up.
             const auto colour = v.size() == 1 ? colour_of_letter(v[0]) : std::nullopt;
             return colour && (s.tos.babylon_color = static_cast<RuneType>(*colour), true);
         }}},
        {"--dc", {one_of(kDragonaryCrafts), [&](const std::string& v) {
             const auto craft = named(kDragonaryCrafts, v);
             return craft && (options.dragonary_craft = *craft, true);
         }}},
    };
    // Flags take no value, so giving one twice changes nothing. -h and --help set the same field.
    const std::map<std::string, std::function<void()>> flags = {
        {"--eight", [&] { s.allow_extend_dir = true; }},
        {"--powerful", [&] { s.powerful = true; }},
        {"--stable", [&] { s.stable_combo = true; }},
        {"--boundary", [&] { s.tos.boundary_revolution = true; }},
        {"--json", [&] { options.json = true; }},
        {"--summary", [&] { options.summary = true; }},
        {"-h", [&] { options.help = true; }},
        {"--help", [&] { options.help = true; }},
    };

    command_line::Arguments words(arguments);
    while (!words.done()) {
        const std::string& argument = words.next();
        // Words that are not options are boards and keep their order on the command line, which is
        // the order they are planned in.
        if (!words.option()) {
            options.boards.push_back(argument);
        } else if (const auto flag = flags.find(argument); flag != flags.end()) {
            // Flags are looked up before valued options, but no name appears in both tables, so
            // the order does not decide anything.
            flag->second();
        } else if (const auto option = valued.find(argument); option != valued.end()) {
            const auto value = words.value_of(argument, option->second.needs, result.error);
            // When value_of gives no value, result.error holds whatever value_of wrote there and
            // is returned unchanged.
            if (!value) return result;
            if (!option->second.take(*value)) {
                // The message repeats the option, the value given and the needs wording from the
                // table.
                result.error = command_line::bad_value(argument, *value, option->second.needs);
                return result;
            }
        } else {
            result.error = "unknown option " + argument;
            return result;
        }
    }
    // Runs only when every word was accepted. A help request also gets here, because -h is a flag
    // like the others.
    s.setup();
    return result;
}

} // namespace qn::plan
