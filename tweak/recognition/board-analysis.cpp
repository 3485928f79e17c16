/*
 * Turns a game screenshot into recognised board cells and, for TOS, a puzzle frame. The screenshot
 * is first checked against the screen class's expected size, with an iPad's redrawn at one pixel
 * per point. For each cell, cell_rects gives the rectangles to sample, integral_crop_rect turns
 * them into whole pixels, and AnalysisSubImage builds a trait that RuneAnalysis classifies.
 * GameBoardAnalysis runs the overlay fill before the puzzle frame, because the frame reads the
 * rows the overlay has just taken. Board cropping and the display colour of each rune type also
 * live here.
 */
#include "tweak/recognition/board-analysis.h"

#include "qn/cocoa/draw.h"
#include "qn/fundamental/debug.h"
#include "qn/fundamental/time-sayer.h"
#include "qn/opencv/opencv.h"
#include "tweak/recognition/board-layout.h"
#include "tweak/recognition/puzzle-shield.h"
#include "tweak/recognition/rune-analysis.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace qn {
namespace {

using fundamental::Debug;

// TOS cell images are resampled to this many pixels square before classification.
constexpr int kCellImageSide = 8;

bool is_tos() { return g_game_settings.game_type == GameType::TOS; }

// The extended TOS board's first three rows lie above the normal board.
double board_top(const GameLayout& layout) {
    // With y 606 and rune height 125.18, an 8-row board starts at 606 - 375.54 = 230.46.
    return layout.rows == 8 ? layout.y - 3 * layout.rune_height : layout.y;
}

// The screenshot as recognition reads it: the platform's bitmap of the
// screen class's size, an iPad's redrawn at one pixel per point. Nothing,
// with a log line, for a missing screenshot or one of another size: its
// cells would be cut from the wrong places.
std::optional<cv::Mat> readable_bitmap(const cv::Mat& screenshot) {
    const auto expected = screenshot_size(g_app_settings.screen_class);
    // Only four-channel 8-bit bitmaps are read; a screen class with no known size is refused as
    // well.
    if (screenshot.empty() || screenshot.type() != CV_8UC4 || !expected) {
        Debug::instance().message(5, "no screenshot to read on screen class %d", g_app_settings.screen_class);
        return std::nullopt;
    }
    const cv::Size size = screenshot.size();
    if (size == *expected) return screenshot;
    // An iPad's screenshot has its screen scale in pixels per point.
    const bool scaled_ipad = g_app_settings.screen_class == 3 && size.width % expected->width == 0 &&
                             size.height == size.width / expected->width * expected->height;
    if (!scaled_ipad) {
        Debug::instance().message(5, "screenshot %dx%d does not fit screen class %d (%dx%d)", size.width,
                                  size.height, g_app_settings.screen_class, expected->width, expected->height);
        return std::nullopt;
    }
    cv::Mat redrawn;
    // INTER_AREA averages each block of pixels into one point.
    cv::resize(screenshot, redrawn, *expected, 0, 0, cv::INTER_AREA);
    return redrawn;
}

std::optional<RGB> average_color(const cv::Mat& pixels) {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // A failed average yields nothing, so the cell is treated as unreadable.
    if (!cocoa::draw::image_average_color(pixels, red, green, blue)) return std::nullopt;
    return RGB(red, green, blue);
}

} // namespace

CellRects cell_rects(const GameLayout& layout, int col, int row) {
    const double w = layout.rune_width;
    const double h = layout.rune_height;
    const double p = layout.rune_pinch;
    const double x = layout.x + col * w;
    const double y = board_top(layout) + row * h;
    // For column 1, row 0 of a layout at x 0, y 516, with cells of 106.8 and pinch 10.68: the
    // image is (117.48, 526.68, 85.44, 85.44), the colour (128.16, 537.36, 64.08, 64.08), and the
    // strip (106.8, 513.33, 106.8, 5.34), centred on the top edge.
    return CellRects{cv::Rect2d(x + p, y + p, w - 2 * p, h - 2 * p),
                     cv::Rect2d(x + 2 * p, y + 2 * p, w - 4 * p, h - 4 * p), cv::Rect2d(x, y - p / 4, w, p / 2)};
}

cv::Rect integral_crop_rect(const cv::Rect2d& rect, const cv::Size& bitmap) {
    // Flooring the start and ceiling the end keeps every partly covered pixel: x 117.48, width
    // 85.44 gives 117 to 203, width 86.
    const double left = std::floor(rect.x);
    const double top = std::floor(rect.y);
    const double right = std::ceil(rect.x + rect.width);
    const double bottom = std::ceil(rect.y + rect.height);
    const cv::Rect2d whole(left, top, right - left, bottom - top);
    const cv::Rect2d clipped = whole & cv::Rect2d(0, 0, bitmap.width, bitmap.height);
    // A rectangle wholly off the bitmap returns an empty rect, which callers test with empty().
    if (clipped.width <= 0 || clipped.height <= 0) return {};
    return cv::Rect(static_cast<int>(clipped.x), static_cast<int>(clipped.y), static_cast<int>(clipped.width),
                    static_cast<int>(clipped.height));
}

void GameBoardAnalysis(GameBoard& board, const cv::Mat& screenshot) {
    const auto bitmap = readable_bitmap(screenshot);
    if (!bitmap) return;
    GameBoardFillOverlay(board, *bitmap);
    GameBoardFillPuzzleFrame(board, *bitmap);
}

void GameBoardFillOverlay(GameBoard& board, const cv::Mat& bitmap) {
    const fundamental::TimeSayer timer("GameBoardFillOverlay");
    const GameLayout& layout = g_game_settings.layout;
    Overlay& overlay = board.overlay;
    // The size is taken even when the early return below follows, so the overlay always matches
    // the layout's grid.
    overlay.cols = layout.cols;
    overlay.rows = layout.rows;
    if (layout.rune_width == 0 || layout.rune_height == 0 || overlay.cols == 0) return;

    const RuneAnalysis* analysis = RuneAnalysis::instance();
    for (int c = 0; c < overlay.cols; ++c) {
        for (int r = 0; r < overlay.rows; ++r) {
            Rune& rune = overlay.runes[c][r];
            // Cells already holding a type are kept, so a caller can pre-fill cells and have only
            // the rest sampled.
            if (rune.type != RuneType::Unknown) continue;
            const CellRects rects = cell_rects(layout, c, r);
            auto trait = AnalysisSubImage(bitmap, rects.image, rects.color);
            // A cell off the bitmap has nothing to read: it stays unrecognised.
            board.block_traits[c][r] = trait ? *trait : BlockTrait();
            // With no analysis instance the trait is still stored, but the rune stays
            // unrecognised.
            if (trait && analysis) analysis->analysis(board.block_traits[c][r], rune);
        }
    }
}

void GameBoardFillPuzzleFrame(GameBoard& board, const cv::Mat& bitmap) {
    const GameSettings& settings = g_game_settings;
    if (settings.game_type != GameType::TOS) return;
    // Simulation marks the frame whatever the strategy.
    if (settings.algorithm_strategy != AlgorithmStrategyType::PuzzleFrame && !settings.simulating) return;

    PuzzleFrame& frame = board.puzzle;
    // Reset first, so edges from an earlier board never survive.
    frame.reset();
    frame.cols = settings.layout.cols;
    frame.rows = settings.layout.rows;
    // The rows the overlay fill has just taken over decide the board top.
    GameLayout sampled = settings.layout;
    sampled.rows = board.overlay.rows;
    for (int c = 0; c < board.overlay.cols; ++c) {
        for (int r = 0; r < board.overlay.rows; ++r) {
            // The same rectangle serves as both image and colour, so on TOS the strip must hold
            // pixels for both.
            const cv::Rect2d strip = cell_rects(sampled, c, r).strip;
            const auto trait = AnalysisSubImage(bitmap, strip, strip);
            frame.edge[c][r] = trait && ValidPuzzleShield(*trait);
        }
    }
    // The inside is derived only after every edge has been marked.
    frame.statistics();
}

std::optional<BlockTrait> AnalysisSubImage(const cv::Mat& bitmap, const cv::Rect2d& image_rect,
                                           const cv::Rect2d& color_rect) {
    const cv::Rect image_pixels = integral_crop_rect(image_rect, bitmap.size());
    if (image_pixels.empty()) return std::nullopt;
    BlockTrait trait;
    // Other games classify by average colour alone, so no pixel image is kept.
    if (!is_tos()) {
        const auto color = average_color(bitmap(image_pixels));
        if (!color) return std::nullopt;
        trait.color() = *color;
        return trait;
    }
    const cv::Rect color_pixels = integral_crop_rect(color_rect, bitmap.size());
    // On TOS an empty colour rectangle makes the whole cell unreadable, even when the image
    // rectangle has pixels.
    const auto color = color_pixels.empty() ? std::nullopt : average_color(bitmap(color_pixels));
    if (!color) return std::nullopt;
    trait.color() = *color;
    cv::Mat& image = trait.mat();
    image = opencv::image2cv(bitmap(image_pixels));
    cv::resize(image, image, cv::Size(kCellImageSide, kCellImageSide), 0, 0, cv::INTER_LINEAR);
    return trait;
}

cv::Mat GameBoardCrop(const cv::Mat& screenshot, bool /*flag*/) {
    const auto bitmap = readable_bitmap(screenshot);
    if (!bitmap) return {};
    const GameLayout& layout = g_game_settings.layout;
    const cv::Rect board =
        integral_crop_rect(cv::Rect2d(layout.x, layout.y, layout.width, layout.height), bitmap->size());
    if (board.empty()) return {};
    // clone copies the region, so the result does not share the bitmap's memory.
    return (*bitmap)(board).clone();
}

std::optional<platform::graphics::Colour> GameBoardRuneTypeColor(std::uint8_t rune_type, float alpha) {
    struct Shade {
        RuneType type;
        double red, green, blue;
    };
    static constexpr Shade kShades[] = {
        {RuneType::Question, 0, 0, 0},     {RuneType::Frozen, 0.667, 0.667, 0.667},
        {RuneType::Heart, 1, 0.75, 0.75},  {RuneType::Water, 0, 0.7, 0.95},
        {RuneType::Fire, 1, 0, 0},         {RuneType::Wood, 0.56, 0.96, 0.52},
        {RuneType::Light, 0.89, 0.54, 0.12}, {RuneType::Dark, 0.52, 0.21, 0.78},
        {RuneType::Jammer, 1, 0.5, 0},     {RuneType::Poison, 0.6, 0.4, 0.2},
    };
    // A linear search over ten entries; Unknown, None and kinds 12 and 13 have no shade.
    for (const Shade& shade : kShades) {
        if (static_cast<std::uint8_t>(shade.type) == rune_type) {
            return platform::graphics::Colour{shade.red, shade.green, shade.blue, alpha};
        }
    }
    return std::nullopt;
}

platform::graphics::Colour GameBoardRuneColor(const Rune& rune, float alpha) {
    // The fallback ignores alpha and is always fully opaque.
    return GameBoardRuneTypeColor(static_cast<std::uint8_t>(rune.type), alpha)
        .value_or(platform::graphics::Colour{1, 1, 1, 1});
}

} // namespace qn
