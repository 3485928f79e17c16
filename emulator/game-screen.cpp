/*
 * Draws a game screen in passes. The screenshot renderer first draws every cell as a rune. Empty
 * cells are then painted as background, and marked TOS runes as the picture of their look. Frame
 * edges follow for TOS, and the dialog goes last. Layout positions are in points and are
 * multiplied into picture pixels.
 */
#include "emulator/game-screen.h"

#include "emulator/render/screenshot-render.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/recognition/board-layout.h"

#include <opencv2/core.hpp>

namespace qn::emulator {
namespace {

// The renderer's own background, under the board.
const cv::Scalar kBoardBackground(24, 24, 24, 0);
// Around a rune shown as a picture: no colour rule reads it.
const cv::Scalar kPictureSurround(40, 40, 40, 0);
const cv::Scalar kDialog(30, 40, 80, 0);
const cv::Scalar kDialogBorder(200, 200, 220, 0);
// The message dialog covers these rows of the normal board.
constexpr int kDialogFirstRow = 2;
constexpr int kDialogLastRow = 4;

void fill(cv::Mat& picture, const cv::Rect2d& rect, const cv::Scalar& colour) {
    // The rect is clipped to the picture, and nothing is drawn when it lies wholly outside.
    const cv::Rect covered = integral_crop_rect(rect, picture.size());
    if (!covered.empty()) picture(covered).setTo(colour);
}

cv::Rect2d scaled(const cv::Rect2d& rect, double pixels) {
    return {rect.x * pixels, rect.y * pixels, rect.width * pixels, rect.height * pixels};
}

// Over the rows of the normal board, whatever rows the board shows.
void draw_dialog(cv::Mat& picture, const GameLayout& layout, double pixels) {
    // Rows 2 to 4 make three rows: with layout.y 300 and rune_height 100, the panel starts at 500
    // and is 300 high.
    const double top = layout.y + kDialogFirstRow * layout.rune_height;
    const cv::Rect2d panel(layout.x, top, layout.cols * layout.rune_width,
                           (kDialogLastRow - kDialogFirstRow + 1) * layout.rune_height);
    fill(picture, scaled(panel, pixels), kDialogBorder);
    // Filling the whole panel in the border colour and then an inset by half a pinch leaves a ring
    // of border.
    const double border = layout.rune_pinch / 2;
    fill(picture, scaled({panel.x + border, panel.y + border, panel.width - 2 * border, panel.height - 2 * border}, pixels),
         kDialog);
}

} // namespace

std::vector<RuneType> rune_kinds(GameType game) {
    std::vector<RuneType> kinds{RuneType::Water, RuneType::Fire, RuneType::Wood, RuneType::Light, RuneType::Dark};
    if (game != GameType::KMA) kinds.insert(kinds.begin(), RuneType::Heart);
    return kinds;
}

std::optional<RuneLook> look_of(RuneType kind, const RuneMark& mark) {
    // A hidden rune shows the question look whatever its kind.
    if (mark.hidden) return RuneLook{mark.state, LookWord::question};
    if (mark.state == LookFamily::normal && !mark.enchanted) return std::nullopt;
    // Locked runes come in plain colours only.
    return RuneLook{mark.state, look_word(kind, mark.enchanted && mark.state != LookFamily::lock)};
}

cv::Mat draw_game_screen(GameType game, std::uint8_t screen_class, const GameView& view, std::uint64_t frame) {
    const RuneGrid& shown = view.board;
    const bool tos = game == GameType::TOS;
    BoardScene scene;
    scene.game = game;
    scene.screen_class = screen_class;
    scene.seed = frame;
    scene.board = Overlay(static_cast<std::uint8_t>(shown.cols()), static_cast<std::uint8_t>(shown.rows()));
    // Cells drawn otherwise are first drawn as any rune, then painted over.
    const RuneType stand_in = rune_kinds(game).front();
    const auto painted_over = [&](Cell cell) {
        // Empty cells, and TOS cells with a look, are repainted; this is why dereferencing look_of
        // below always finds a value.
        return shown.at(cell) == RuneType::None || (tos && look_of(shown.at(cell), shown.mark(cell)));
    };
    for (int col = 0; col < shown.cols(); ++col) {
        for (int row = 0; row < shown.rows(); ++row) {
            const Cell cell{col, row};
            scene.board.runes[col][row] =
                Rune(painted_over(cell) ? stand_in : shown.at(cell), PriorityType::Normal, false, true);
        }
    }
    cv::Mat picture = render_screenshot(scene);

    // Dereferenced unchecked: the game must have a layout for this screen class. rows is taken
    // from the board actually shown.
    GameLayout layout = *board_layout(game, screen_class);
    layout.rows = shown.rows();
    // An iPad's picture has more pixels than the layout's points.
    const double pixels = static_cast<double>(picture.cols) / screenshot_size(screen_class)->width;
    for (int col = 0; col < shown.cols(); ++col) {
        for (int row = 0; row < shown.rows(); ++row) {
            const Cell cell{col, row};
            if (!painted_over(cell)) continue;
            const CellRects rects = cell_rects(layout, col, row);
            const double p = layout.rune_pinch;
            // Moving the image rect's origin back by the pinch and using the full rune size covers
            // the renderer's whole rune, margin included.
            const cv::Rect2d whole(rects.image.x - p, rects.image.y - p, layout.rune_width, layout.rune_height);
            if (shown.at(cell) == RuneType::None) {
                fill(picture, scaled(whole, pixels), kBoardBackground);
                continue;
            }
            fill(picture, scaled(whole, pixels), kPictureSurround);
            paint_picture(picture, scaled(rects.image, pixels), draw_rune_look(*look_of(shown.at(cell), shown.mark(cell))));
        }
    }
    if (tos) {
        for (int col = 0; col < shown.cols(); ++col) {
            for (int row = 0; row < shown.rows(); ++row) {
                // Edges go after the cell pictures, so they show on top.
                if (view.frame.test(RuneGrid::index({col, row})))
                    paint_picture(picture, scaled(cell_rects(layout, col, row).strip, pixels), draw_frame_edge());
            }
        }
    }
    // Drawn last, so the dialog covers the runes and edges under it.
    if (view.dialog) draw_dialog(picture, layout, pixels);
    return picture;
}

} // namespace qn::emulator
