#include "emulator/game-screen.h"

#include "emulator/render/screenshot-render.h"
#include "tweak/recognition/board-layout.h"

#include <opencv2/core.hpp>

namespace qn::emulator {
namespace {

// The renderer's own background, under the board.
const cv::Scalar kBoardBackground(24, 24, 24, 0);

} // namespace

std::vector<RuneType> rune_kinds(GameType game) {
    std::vector<RuneType> kinds{RuneType::Water, RuneType::Fire, RuneType::Wood, RuneType::Light, RuneType::Dark};
    if (game != GameType::KMA) kinds.insert(kinds.begin(), RuneType::Heart);
    return kinds;
}

cv::Mat draw_game_screen(GameType game, std::uint8_t screen_class, const RuneGrid& shown, std::uint64_t frame) {
    BoardScene scene;
    scene.game = game;
    scene.screen_class = screen_class;
    scene.seed = frame;
    scene.board = Overlay(static_cast<std::uint8_t>(shown.cols()), static_cast<std::uint8_t>(shown.rows()));
    // An empty cell is drawn as any rune first, then painted over.
    const RuneType stand_in = rune_kinds(game).front();
    for (int col = 0; col < shown.cols(); ++col) {
        for (int row = 0; row < shown.rows(); ++row) {
            const RuneType kind = shown.at({col, row});
            scene.board.runes[col][row] =
                Rune(kind == RuneType::None ? stand_in : kind, PriorityType::Normal, false, true);
        }
    }
    cv::Mat picture = render_screenshot(scene);

    const GameLayout layout = *board_layout(game, screen_class);
    // An iPad's picture has more pixels than the layout's points.
    const double pixels = static_cast<double>(picture.cols) / screenshot_size(screen_class)->width;
    for (int col = 0; col < shown.cols(); ++col) {
        for (int row = 0; row < shown.rows(); ++row) {
            if (shown.at({col, row}) != RuneType::None) continue;
            const cv::Rect2d cell((layout.x + col * layout.rune_width) * pixels,
                                  (layout.y + row * layout.rune_height) * pixels, layout.rune_width * pixels,
                                  layout.rune_height * pixels);
            const cv::Rect covered = cv::Rect(cell) & cv::Rect(0, 0, picture.cols, picture.rows);
            picture(covered).setTo(kBoardBackground);
        }
    }
    return picture;
}

} // namespace qn::emulator
