/*
 * Names each TOS scenario through one table, and builds the game the app starts with.
 * starting_game turns the scenario into rules: the stage, the game's closing direction, the row
 * count and the weathering per drag. It then makes a random board and, through prepare, marks
 * cells as hidden, rusted or frozen. Any game other than TOS always gets the normal scenario.
 */
#include "emulator/scenario.h"

#include "emulator/game-screen.h"

#include <algorithm>
#include <random>

namespace qn::emulator {
namespace {

// Boundary and Dragonary stages always use this many rows, whatever rows the caller passes.
constexpr int kSpecialBoardRows = 8;
constexpr int kWeatheredAtStart = 4;
constexpr int kWeatheringPerDrag = 3;
constexpr int kFrozenAtStart = 5;

struct Entry {
    Scenario scenario;
    std::string_view name;
};

// all_scenarios lists scenarios in this table's order; scenario_name and scenario_named return the
// first match here.
constexpr Entry kScenarios[] = {
    {Scenario::normal, "normal"},
    {Scenario::question, "question"},
    {Scenario::dialog, "dialog"},
    {Scenario::boundary, "boundary"},
    {Scenario::dragonary_connection, "dragonary-connection"},
    {Scenario::dragonary_destruction, "dragonary-destruction"},
    {Scenario::dragonary_transposition, "dragonary-transposition"},
    {Scenario::weathered, "weathered"},
    {Scenario::frozen, "frozen"},
};

Stage stage_of(Scenario scenario) {
    switch (scenario) {
    case Scenario::dialog: return Stage::dialog;
    case Scenario::boundary: return Stage::boundary;
    case Scenario::dragonary_connection: return Stage::connection;
    case Scenario::dragonary_destruction: return Stage::destruction;
    case Scenario::dragonary_transposition: return Stage::transposition;
    // The question, weathered, frozen and normal scenarios all play on the ordinary board.
    default: return Stage::board;
    }
}

// Distinct cells of the board, picked at random.
std::vector<Cell> pick_cells(const RuneGrid& board, int count, std::mt19937_64& random) {
    std::vector<Cell> cells;
    for (int col = 0; col < board.cols(); ++col)
        for (int row = 0; row < board.rows(); ++row) cells.push_back({col, row});
    std::shuffle(cells.begin(), cells.end(), random);
    // A count larger than the board yields every cell, shuffled; a count of 0 yields none.
    cells.resize(std::min<std::size_t>(cells.size(), static_cast<std::size_t>(count)));
    return cells;
}

} // namespace

Closing closing_of(GameType game) {
    return game == GameType::SANGOPUZZLE || game == GameType::MASM ? Closing::upwards : Closing::downwards;
}

const std::vector<Scenario>& all_scenarios() {
    // Built once on first use; the initialisation of a function-local static runs exactly once,
    // even across threads.
    static const std::vector<Scenario> scenarios = [] {
        std::vector<Scenario> all;
        for (const Entry& entry : kScenarios) all.push_back(entry.scenario);
        return all;
    }();
    return scenarios;
}

std::string_view scenario_name(Scenario scenario) {
    for (const Entry& entry : kScenarios)
        if (entry.scenario == scenario) return entry.name;
    // A value missing from the table gives an empty name.
    return {};
}

std::optional<Scenario> scenario_named(std::string_view name) {
    for (const Entry& entry : kScenarios)
        if (entry.name == name) return entry.scenario;
    return std::nullopt;
}

PuzzleGame starting_game(GameType game, int cols, int rows, Scenario scenario, std::uint64_t seed, GameTiming timing) {
    if (game != GameType::TOS) scenario = Scenario::normal;
    GameRules rules;
    rules.stage = stage_of(scenario);
    rules.closing = closing_of(game);
    // Only the board and dialog stages keep the caller's rows.
    if (rules.stage != Stage::board && rules.stage != Stage::dialog) rows = kSpecialBoardRows;
    // Weathering is set only for the weathered scenario.
    if (scenario == Scenario::weathered) rules.weathering = kWeatheringPerDrag;
    PuzzleGame started = PuzzleGame::random(cols, rows, rune_kinds(game), seed, timing, rules);

    started.prepare([scenario](RuneGrid& board, std::mt19937_64& random) {
        switch (scenario) {
        case Scenario::question:
            for (int col = 0; col < board.cols(); ++col)
                for (int row = 0; row < board.rows(); ++row) board.mark({col, row}).hidden = true;
            break;
        case Scenario::weathered:
            for (const Cell cell : pick_cells(board, kWeatheredAtStart, random)) board.mark(cell).state = LookFamily::rust;
            break;
        case Scenario::frozen: {
            // Frozen from the first to the third level, and one thawed.
            int level = 0;
            for (const Cell cell : pick_cells(board, kFrozenAtStart, random)) {
                // The level counts up as cells are taken in shuffled order, and level % 4 adds 0
                // to 3 to freeze0. Five cells therefore get freeze0, freeze1, freeze2, freeze3 and
                // freeze0.
                board.mark(cell).state = static_cast<LookFamily>(static_cast<int>(LookFamily::freeze0) + level % 4);
                ++level;
            }
            break;
        }
        default: break;
        }
    });
    return started;
}

} // namespace qn::emulator
