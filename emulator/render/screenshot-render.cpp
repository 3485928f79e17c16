/*
 * Draws synthetic screenshots that the game's recognition reads back as a given board.
 * render_screenshot checks the scene against the game's layout and fills a dark picture. draw_cell
 * then paints each cell in one of two ways: a classifier witness colour in the sampling rect, with
 * its bit-flipped colour around it, or, for TOS only, an 8 by 8 template scaled up by
 * paint_picture. TOS frame edges go over their strips afterwards. Seeded noise of at most one step
 * per channel comes last, and screen class 3 is then doubled. save_png and load_png wrap the
 * platform's image I/O.
 */
#include "emulator/render/screenshot-render.h"

#include "emulator/render/rune-witness.h"
#include "qn/platform/image.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/recognition/board-layout.h"
#include "tweak/recognition/rune-analysis.h"

#include <opencv2/imgproc.hpp>

#include <stdexcept>
#include <system_error>
#include <string>

namespace qn::emulator {
namespace {

// The opaque background left wherever no cell is drawn; alpha starts at 255, so only painted
// pictures need make_opaque.
const cv::Scalar kBackground(24, 24, 24, 255);
// Around a template cell: no colour rule reads a cell of it.
const cv::Scalar kTemplateSurround(40, 40, 40, 255);
// Applied once, after drawing and noise, only when the screen class is 3.
constexpr int kIpadPixelsPerPoint = 2;

// Only the fourth channel changes; the colour channels stay as they were.
void make_opaque(cv::Mat& rgba) {
    rgba.forEach<cv::Vec4b>([](cv::Vec4b& pixel, const int*) { pixel[3] = 255; });
}

cv::Scalar scalar(const ByteColor& color) { return cv::Scalar(color[0], color[1], color[2], 255); }

// Far from the cell's own colour on every channel, so that a sampling area
// reaching outside its place reads another colour.
cv::Scalar outside_of(const ByteColor& color) {
    // XOR with 0x80 flips each channel's top bit, so every channel moves by exactly 128: 200
    // becomes 72 and 10 becomes 138.
    return cv::Scalar(color[0] ^ 0x80, color[1] ^ 0x80, color[2] ^ 0x80, 255);
}

std::string describe(const BoardScene& scene, int col, int row) {
    return game_type_to_string(scene.game) + " cell (" + std::to_string(col) + ", " + std::to_string(row) + ")";
}

void fill(cv::Mat& picture, const cv::Rect2d& rect, const cv::Scalar& color) {
    // When the cropped pixel rectangle comes out empty, nothing is painted and no error is raised.
    const cv::Rect pixels = integral_crop_rect(rect, picture.size());
    if (!pixels.empty()) picture(pixels).setTo(color);
}

void draw_cell(cv::Mat& picture, const BoardScene& scene, const RuneAnalysis& analysis, const GameLayout& layout,
               int col, int row) {
    const Rune& rune = scene.board.runes[col][row];
    const CellRects rects = cell_rects(layout, col, row);
    const double p = layout.rune_pinch;
    // The whole rune area starts rune_pinch before the image rect, at the layout's full rune size.
    // It is filled first so that the sampling rect painted after it sits inside a far colour.
    const cv::Rect2d cell(rects.image.x - p, rects.image.y - p, layout.rune_width, layout.rune_height);
    const bool tos = scene.game == GameType::TOS;
    if (const auto color = witness_color(analysis, rune)) {
        fill(picture, cell, outside_of(*color));
        // TOS is sampled in its colour rect and the other games in the image rect, so the witness
        // colour goes where each game reads it.
        fill(picture, tos ? rects.color : rects.image, scalar(*color));
        return;
    }
    // A non-TOS rune without a witness colour gets an empty matrix here and always ends in the
    // throw below.
    const cv::Mat templ = tos ? tos_rune_template(rune) : cv::Mat();
    if (templ.empty()) throw std::invalid_argument("no colour or template reads as the rune of " + describe(scene, col, row));
    fill(picture, cell, kTemplateSurround);
    paint_picture(picture, rects.image, templ);
}

void add_noise(cv::Mat& picture, std::uint64_t seed) {
    cv::RNG random(seed);
    for (int y = 0; y < picture.rows; ++y) {
        auto* pixel = picture.ptr<cv::Vec4b>(y);
        for (int x = 0; x < picture.cols; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                // cv::RNG::uniform(-1, 2) yields -1, 0 or 1, and saturate_cast clamps the result,
                // so 255 + 1 stays 255 and 0 - 1 stays 0. Alpha is never touched, because channel
                // stops at 2.
                const int noisy = pixel[x][channel] + random.uniform(-1, 2);
                pixel[x][channel] = cv::saturate_cast<std::uint8_t>(noisy);
            }
        }
    }
}

// The registry's classifier, which recognition will use. Not through the
// settings: the device draws its screen on any thread, while the loop owns them.
const RuneAnalysis& classifier_of(GameType game) {
    const RuneAnalysis* analysis = RuneAnalysis::of(game);
    if (!analysis) throw std::invalid_argument("no classifier for " + game_type_to_string(game));
    return *analysis;
}

} // namespace

cv::Mat render_screenshot(const BoardScene& scene) {
    auto layout = board_layout(scene.game, scene.screen_class);
    const auto size = screenshot_size(scene.screen_class);
    if (!layout || !size) {
        throw std::invalid_argument(game_type_to_string(scene.game) + " has no board on screen class " +
                                    std::to_string(scene.screen_class));
    }
    // Only TOS may break the layout's row count, and only with 8 rows. A board of the layout's
    // columns and 8 rows passes, while a wrong column count always throws.
    const bool extended = scene.game == GameType::TOS && scene.board.rows == 8;
    if (scene.board.cols != layout->cols || (scene.board.rows != layout->rows && !extended)) {
        throw std::invalid_argument("the board is not " + std::to_string(layout->cols) + "x" +
                                    std::to_string(layout->rows));
    }
    // Overwriting the layout's rows lets the loops and cell_rects cover all 8 rows of an extended
    // board.
    layout->rows = scene.board.rows;
    const RuneAnalysis& analysis = classifier_of(scene.game);

    cv::Mat picture(*size, CV_8UC4, kBackground);
    for (int c = 0; c < layout->cols; ++c) {
        for (int r = 0; r < layout->rows; ++r) draw_cell(picture, scene, analysis, *layout, c, r);
    }
    if (scene.game == GameType::TOS) {
        for (int c = 0; c < layout->cols; ++c) {
            for (int r = 0; r < layout->rows; ++r) {
                if (!scene.frame.edge[c][r]) continue;
                // The frame template is looked up only for flagged cells, so a missing template
                // throws only when some edge is actually shown.
                const cv::Mat edge = tos_frame_template();
                if (edge.empty()) throw std::invalid_argument("the archive has no puzzle-frame template");
                paint_picture(picture, cell_rects(*layout, c, r).strip, edge);
            }
        }
    }
    // Noise goes on before scaling, so on screen class 3 each noisy pixel becomes a uniform 2 by 2
    // block.
    add_noise(picture, scene.seed);
    if (scene.screen_class == 3) {
        // Nearest-neighbour scaling copies pixels without blending, so cell colours and template
        // blocks stay exact.
        cv::resize(picture, picture, cv::Size(), kIpadPixelsPerPoint, kIpadPixelsPerPoint, cv::INTER_NEAREST);
    }
    return picture;
}

void paint_picture(cv::Mat& picture, const cv::Rect2d& rect, const cv::Mat& pixels) {
    const cv::Rect area = integral_crop_rect(rect, picture.size());
    if (area.empty()) return;
    // A copy is made so the caller's matrix keeps its own alpha while the painted pixels become
    // opaque.
    cv::Mat opaque = pixels.clone();
    make_opaque(opaque);
    cv::Mat target = picture(area);
    // target shares the screenshot's pixels, so resizing into it at exactly area's size writes the
    // blocks in place; an 8 by 8 picture over a 40 by 40 area gives 5 by 5 blocks.
    cv::resize(opaque, target, area.size(), 0, 0, cv::INTER_NEAREST);
}

bool save_png(const std::filesystem::path& path, const cv::Mat& bitmap, std::string& error) {
    // Alpha is dropped on writing, matching load_png, which discards it on reading.
    return platform::image::write_png(path, bitmap, platform::image::Alpha::dropped, error);
}

cv::Mat load_png(const std::filesystem::path& path, std::string& error) {
    cv::Mat bitmap = platform::image::decode_file(path, error);
    // A screen has no see-through pixels: a file's alpha is not kept.
    if (!bitmap.empty()) make_opaque(bitmap);
    return bitmap;
}

} // namespace qn::emulator
