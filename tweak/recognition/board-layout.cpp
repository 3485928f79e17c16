/*
 * Keeps measured board geometry for each game and screen class, and turns it into the layout that
 * recognition and replay use. Geometry supplies position, size, cell size and pinch; the column
 * and row counts always come from the game's grid. board_layout only reads the tables, while
 * GameBoardInitGame writes into the global game settings. Screen classes 6 and 8 are derived from
 * measured ones instead of stored.
 */
#include "tweak/recognition/board-layout.h"

#include "tweak/model/game-grid.h"

#include <array>

namespace qn {
namespace {

struct Geometry {
    double x, y, width, height, rune_width, rune_height, pinch;
};

// Scales every coordinate and size, pinch included, by the same factor.
constexpr Geometry scaled(const Geometry& g, double factor) {
    return {g.x * factor,          g.y * factor,           g.width * factor, g.height * factor,
            g.rune_width * factor, g.rune_height * factor, g.pinch * factor};
}

// Screen classes run 1 to 8; index 0 always has no geometry.
constexpr int kScreenClasses = 9; // 0 unknown, 1..8

struct GameGeometry {
    std::array<std::optional<Geometry>, kScreenClasses> by_class;
};

// Classes 1, 2, 3, 4, 5 and 7 as measured. Class 6 is the 667-point panel
// zoomed to 568 points, so it shows the class 1 board; class 8 is class 5
// at scale 3 instead of 2.
constexpr GameGeometry game_geometry(std::optional<Geometry> c1, std::optional<Geometry> c2,
                                     std::optional<Geometry> c3, std::optional<Geometry> c4, Geometry c5,
                                     Geometry c7) {
    // Class 8 is class 5 times 1.5: TOS y 606 becomes 909 and rune width 125.12 becomes 187.68.
    return {{std::nullopt, c1, c2, c3, c4, c5, c1, c7, scaled(c5, 1.5)}};
}

// Marks a screen class with no measured board for a game.
constexpr std::optional<Geometry> kNone = std::nullopt;

// Indexed by GameType.
constexpr std::array<std::optional<GameGeometry>, 10> kGames = {
    std::nullopt,
    // TOS
    game_geometry(Geometry{0, 516, 640, 534, 106.8, 106.8, 10.68},
                  Geometry{0, 428, 640, 534, 106.8, 106.8, 10.68},
                  Geometry{42.5, 456, 682.5, 568.75, 113.9, 113.9, 11.39}, kNone,
                  Geometry{0, 606, 750, 625, 125.12, 125.18, 12.512},
                  Geometry{0, 1002, 1242, 1035, 207.3, 207.3, 20.75}),
    // PAD; on class 4 the board height covers the five rows
    game_geometry(Geometry{5, 611, 630, 526, 105, 105, 30}, Geometry{5, 435, 630, 525, 105, 105, 30},
                  Geometry{69, 467, 630, 525, 105, 105, 30}, Geometry{2.5, 217.5, 315, 262.5, 52.5, 52.5, 15},
                  Geometry{5, 717, 738, 615, 123, 123, 34.44}, Geometry{8, 1186, 1224, 1020, 204, 204, 58.14}),
    // PADW
    game_geometry(Geometry{2, 500, 636, 636, 106, 106, 30}, Geometry{2, 324, 636, 636, 106, 106, 30},
                  Geometry{66, 356, 636, 636, 106, 106, 30}, Geometry{1, 162, 318, 265, 53, 53, 15},
                  Geometry{3, 588, 744, 744, 124, 124, 35}, Geometry{4, 972, 1236, 1236, 206, 206, 57.7}),
    // PAD7x6
    game_geometry(Geometry{14, 609, 630, 522, 87, 87, 25}, Geometry{15, 436, 609, 522, 87, 87, 24},
                  Geometry{78, 468, 609, 522, 87, 87, 25}, Geometry{7, 218, 305, 261, 43.5, 43.5, 12.4},
                  Geometry{17, 720, 714, 612, 102, 102, 29}, Geometry{28, 1190, 1190, 1014, 169, 169, 48}),
    // PAD5x4
    game_geometry(Geometry{6, 620, 630, 522, 126, 126, 36}, Geometry{5, 445, 630, 504, 126, 126, 36},
                  Geometry{69, 477, 756, 504, 126, 126, 36}, Geometry{2, 222, 315, 252, 63, 63, 18},
                  Geometry{6, 729, 720, 588, 148, 148, 42}, Geometry{10, 1207, 1220, 974, 244, 244, 70}),
    // SANGO
    game_geometry(Geometry{2, 518, 636, 530, 106, 106, 30}, Geometry{2, 430, 636, 530, 106, 106, 30},
                  Geometry{66, 462, 636, 530, 106, 106, 35}, kNone, Geometry{3, 608, 744, 620, 124, 124, 41},
                  Geometry{3, 1007, 1236, 1030, 206, 206, 68}),
    // SANGOPUZZLE
    game_geometry(Geometry{5, 618, 630, 450, 90, 90, 30}, Geometry{5, 510, 630, 450, 90, 90, 30},
                  Geometry{48, 544, 672, 480, 96, 96, 35}, kNone, Geometry{6, 726, 742, 636, 106, 106, 35},
                  Geometry{10, 1201, 1225, 875, 175, 175, 59}),
    // MASM
    game_geometry(Geometry{20, 496, 600, 500, 100, 100, 40}, Geometry{20, 320, 600, 500, 100, 100, 40},
                  Geometry{84, 352, 600, 500, 100, 100, 40}, kNone,
                  Geometry{24, 584, 704.4, 587, 117.4, 117.4, 46.96},
                  Geometry{36, 963, 1170, 980, 195, 195, 78.9}),
    // KMA
    game_geometry(Geometry{0, 594, 640, 533, 106.6, 106.6, 32}, Geometry{50, 500, 540, 450, 90, 90, 27},
                  Geometry{96, 539, 576, 480, 96, 96, 28.8}, kNone, Geometry{0, 699, 750, 625, 125, 125, 37.5},
                  Geometry{0, 1154, 1242, 1035, 207, 207, 62.1}),
};

const GameGeometry* geometry_of(GameType game) {
    const auto index = static_cast<std::size_t>(game);
    // Null for NoGame and for values past the table.
    return index < kGames.size() && kGames[index] ? &*kGames[index] : nullptr;
}

} // namespace

std::optional<cv::Size> screenshot_size(std::uint8_t screen_class) {
    // Portrait, in pixels; class 3 in points, as recognition redraws it.
    static constexpr int kSizes[kScreenClasses][2] = {
        {0, 0}, {640, 1136}, {640, 960}, {768, 1024}, {320, 480}, {750, 1334}, {640, 1136}, {1242, 2208}, {1125, 2001}};
    // Class 0 and values from 9 up have no size.
    if (screen_class == 0 || screen_class >= kScreenClasses) return std::nullopt;
    return cv::Size(kSizes[screen_class][0], kSizes[screen_class][1]);
}

std::optional<GameLayout> board_layout(GameType game, std::uint8_t screen_class) {
    const GameGeometry* geometry = geometry_of(game);
    // Null for unknown games, out-of-range classes, and classes marked kNone such as class 4 for
    // SANGO.
    if (!geometry || screen_class >= kScreenClasses || !geometry->by_class[screen_class]) return std::nullopt;
    const Geometry& g = *geometry->by_class[screen_class];
    GameLayout layout;
    // Only a found geometry marks the layout valid.
    layout.valid = true;
    layout.x = g.x;
    layout.y = g.y;
    layout.width = g.width;
    layout.height = g.height;
    layout.rune_width = g.rune_width;
    layout.rune_height = g.rune_height;
    layout.rune_pinch = g.pinch;
    layout.cols = game_grid(game)->cols;
    layout.rows = game_grid(game)->rows;
    return layout;
}

void GameBoardInitGame(GameType game) {
    const GameGeometry* geometry = geometry_of(game);
    if (!geometry) return;
    GameLayout& layout = g_game_settings.layout;
    // Without geometry for the current class the old position and cell sizes stay, yet the grid
    // below is still updated.
    if (auto found = board_layout(game, g_app_settings.screen_class)) layout = *found;
    layout.cols = game_grid(game)->cols;
    layout.rows = game_grid(game)->rows;
}

// Each wrapper fixes the game for GameBoardInitGame.
void GameBoardInitTOS() { GameBoardInitGame(GameType::TOS); }
void GameBoardInitPAD() { GameBoardInitGame(GameType::PAD); }
void GameBoardInitPADW() { GameBoardInitGame(GameType::PADW); }
void GameBoardInitPAD7x6() { GameBoardInitGame(GameType::PAD7x6); }
void GameBoardInitPAD5x4() { GameBoardInitGame(GameType::PAD5x4); }
void GameBoardInitSANGO() { GameBoardInitGame(GameType::SANGO); }
void GameBoardInitSANGOPUZZLE() { GameBoardInitGame(GameType::SANGOPUZZLE); }
void GameBoardInitMASM() { GameBoardInitGame(GameType::MASM); }
void GameBoardInitKMA() { GameBoardInitGame(GameType::KMA); }

} // namespace qn
