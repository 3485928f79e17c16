// Detection checked against a deliberately plain matcher on random boards.
#include "tests/solver/solver_fixture.h"
#include "tweak/solver/match-detection.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace qn;

// Size of one random board, in columns and rows.
struct Board {
    int cols, rows;
};

// One rule set; name only labels failures through SCOPED_TRACE.
struct Rules {
    const char* name;
    bool short_combos; // for some colours, drawn per board
    bool boundary_revolution;
};

// The answer the detection must give. fill is compared cell for cell with MatchResult::fill, so 3
// has to be what the detection leaves in cells that do not dissolve, and combos must agree in
// count and in order.
struct Expected {
    std::vector<std::vector<int>> fill; // [x][y], 3 where nothing dissolves
    std::vector<Match> combos;
};

// Marks runs of at least `min_run` equal kinds (4 and up) along rows and
// columns, then takes 4-connected groups of one kind column by column.
Expected reference_matches(const Overlay& overlay, const GameSettings& settings, std::uint8_t layer) {
    const int cols = overlay.cols;
    const int rows = overlay.rows;
    auto kind = [&](int x, int y) { return static_cast<int>(overlay.runes[x][y].type); };
    Expected expected{std::vector<std::vector<int>>(cols, std::vector<int>(rows, 3)), {}};
    // Run-length scan of one line. start is the first cell of the current run, and i runs up to
    // length inclusive so the last run is closed without reading past the line. For kinds A A A B
    // on a line of four, i = 3 closes a run of three (cells 0 to 2) and i = 4 closes a run of one.
    auto mark_line = [&](int length, auto cell_at) {
        int start = 0;
        for (int i = 1; i <= length; ++i) {
            const auto [x0, y0] = cell_at(start);
            if (i < length) {
                const auto [x, y] = cell_at(i);
                if (kind(x, y) == kind(x0, y0)) continue;
            }
            const int t = kind(x0, y0);
            const bool pairs = settings.tos.short_combo[t] || settings.tos.boundary_revolution;
            const int run = i - start;
            // Kinds below 4 never dissolve. A run of two counts only where pairs may dissolve. A
            // run of four or more is marked whole, which the detection's overlapping windows of
            // three also cover.
            if (t >= 4 && (run >= 3 || (run == 2 && pairs))) {
                for (int j = start; j < i; ++j) {
                    const auto [x, y] = cell_at(j);
                    expected.fill[x][y] = t;
                }
            }
            start = i;
        }
    };
    // Rows first, then columns. A cell in both a row run and a column run gets the same kind
    // either way, so the order does not change fill.
    for (int y = 0; y < rows; ++y) mark_line(cols, [y](int i) { return std::pair{i, y}; });
    for (int x = 0; x < cols; ++x) mark_line(rows, [x](int i) { return std::pair{x, i}; });

    // Breadth-first grouping over fill: group grows while it is being read, and seen keeps each
    // cell from entering twice. Starts go column by column, as the detection's flood does, so
    // combos come out in the same order.
    std::vector<std::vector<bool>> seen(cols, std::vector<bool>(rows, false));
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
            const int t = expected.fill[x][y];
            if (t == 3 || seen[x][y]) continue;
            std::vector<std::pair<int, int>> group{{x, y}};
            seen[x][y] = true;
            for (std::size_t i = 0; i < group.size(); ++i) {
                const auto [gx, gy] = group[i];
                const std::pair<int, int> next[] = {{gx - 1, gy}, {gx + 1, gy}, {gx, gy - 1}, {gx, gy + 1}};
                for (const auto& [nx, ny] : next) {
                    if (nx < 0 || ny < 0 || nx >= cols || ny >= rows) continue;
                    if (seen[nx][ny] || expected.fill[nx][ny] != t) continue;
                    seen[nx][ny] = true;
                    group.push_back({nx, ny});
                }
            }
            // Under boundary revolution a group of one or two cells is undone. A lone pair
            // therefore dissolves only when it touches more of its kind, as when a row pair and a
            // column pair share a cell and form a group of three.
            if (settings.tos.boundary_revolution && group.size() < 3) {
                for (const auto& [gx, gy] : group) expected.fill[gx][gy] = 3;
                continue;
            }
            // Past kMaxMatches no more combos are recorded, yet their cells stay marked in fill.
            if (expected.combos.size() < kMaxMatches) {
                expected.combos.push_back({layer, static_cast<RuneType>(t), static_cast<std::uint8_t>(group.size())});
            }
        }
    }
    return expected;
}

// Mostly the six colours, now and then a kind that never dissolves or a
// jammer or poison rune.
Overlay random_board(std::mt19937& random, const Board& size) {
    // Six rare kinds, drawn for about 8 cells in 100.
    static constexpr RuneType kRare[] = {RuneType::Unknown, RuneType::Question, RuneType::Frozen,
                                         RuneType::None,    RuneType::Jammer,   RuneType::Poison};
    // The colours 4 to 9, the kinds the plain matcher lets dissolve.
    std::uniform_int_distribution<int> colour(4, 9);
    std::uniform_int_distribution<int> rare(0, 5);
    std::uniform_int_distribution<int> percent(0, 99);
    Overlay overlay(static_cast<std::uint8_t>(size.cols), static_cast<std::uint8_t>(size.rows));
    for (int x = 0; x < size.cols; ++x) {
        for (int y = 0; y < size.rows; ++y) {
            overlay.runes[x][y].type = percent(random) < 8 ? kRare[rare(random)] : static_cast<RuneType>(colour(random));
        }
    }
    return overlay;
}

TEST(ReferenceMatcher, AgreesOnTenThousandRandomBoardsPerSizeAndRules) {
    const Board sizes[] = {{5, 4}, {6, 5}, {7, 6}, {6, 8}};
    const Rules rules[] = {
        {"plain", false, false},
        {"short combos", true, false},
        {"boundary revolution", false, true},
        {"short combos and boundary revolution", true, true},
    };
    qn::testing::SettingsGuard guard;
    // A fixed seed makes every board reproducible, so the board number printed on failure finds it
    // again.
    std::mt19937 random(20261213);
    std::bernoulli_distribution coin(0.5);
    std::uniform_int_distribution<int> layers(0, 5);
    int boards_with_combos = 0;
    for (const Board& size : sizes) {
        // The detection's flood takes its bounds from the layout, while the plain matcher takes
        // them from the overlay, so both must hold the board size.
        g_game_settings.layout.cols = static_cast<std::uint8_t>(size.cols);
        g_game_settings.layout.rows = static_cast<std::uint8_t>(size.rows);
        for (const Rules& rule : rules) {
            SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows << ", " << rule.name);
            g_game_settings.tos.boundary_revolution = rule.boundary_revolution;
            for (int n = 0; n < 10000; ++n) {
                // With short combos on, each colour gets its own coin per board, so one board can
                // mix colours that dissolve in pairs with colours that do not.
                for (int t = 4; t < kRuneTypeCount; ++t) g_game_settings.tos.short_combo[t] = rule.short_combos && coin(random);
                const Overlay overlay = random_board(random, size);
                MatchResult result;
                // A random layer checks that the detection copies result.layer into every combo.
                result.layer = static_cast<std::uint8_t>(layers(random));
                overlay_matches(result, overlay, true, true);
                const Expected expected = reference_matches(overlay, g_game_settings, result.layer);

                bool same = result.matches.size() == expected.combos.size();
                for (std::size_t i = 0; same && i < expected.combos.size(); ++i) {
                    same = result.matches[i] == expected.combos[i];
                }
                for (int x = 0; x < size.cols; ++x) {
                    for (int y = 0; y < size.rows; ++y) same = same && result.fill[x][y] == expected.fill[x][y];
                }
                // ASSERT stops at the first disagreement and prints the board, the detected combos
                // and the fill.
                ASSERT_TRUE(same) << "board " << n << ":" << board_text::to_text(overlay) << "detected "
                                  << qn::testing::combos_text(result) << "\n"
                                  << qn::testing::fill_text(result, size.cols, size.rows);
                boards_with_combos += result.matches.empty() ? 0 : 1;
            }
        }
    }
    // 16 is four sizes times four rule sets. More than half of the 160000 boards must yield a
    // combo, so agreement does not rest mostly on empty results.
    EXPECT_GT(boards_with_combos, 16 * 10000 / 2) << "the boards should mostly match something";
}

} // namespace
