#pragma once

#include "qn/platform/graphics.h"
#include "tweak/model/block-trait.h"
#include "tweak/model/game-board.h"
#include "tweak/model/rune.h"
#include "tweak/model/settings.h"

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <cstdint>
#include <optional>

namespace qn {

// Images are the platform's bitmaps: CV_8UC4, bytes R, G, B, X.

// Where recognition samples one cell of the layout, in screenshot pixels.
struct CellRects {
    cv::Rect2d image;  // the cell inset by the pinch: its pixels, and the colour of non-TOS games
    cv::Rect2d color;  // inset by twice the pinch: the colour of TOS cells
    cv::Rect2d strip;  // the band across the cell's top edge that shows a puzzle-frame edge
};
// On an 8-row layout, row 0 lies three cell heights above the normal board.
CellRects cell_rects(const GameLayout& layout, int col, int row);

// The pixels a rectangle covers: widened to whole pixels and clipped to the
// bitmap; may be empty.
cv::Rect integral_crop_rect(const cv::Rect2d& rect, const cv::Size& bitmap);

// Fills the board from a screenshot with the layout and screen class of
// the settings: cells still unrecognised are sampled and classified, and
// for TOS the puzzle frame is marked. A screenshot missing or of a size
// that does not fit the screen class leaves the board as it was, with a
// log line. An iPad's screenshot is read at one pixel per point.
void GameBoardAnalysis(GameBoard& board, const cv::Mat& screenshot);
// Samples and classifies every cell that is still unrecognised.
void GameBoardFillOverlay(GameBoard& board, const cv::Mat& bitmap);
// TOS with the puzzle-frame strategy or while simulating: marks the edges
// of every cell and derives the inside.
void GameBoardFillPuzzleFrame(GameBoard& board, const cv::Mat& bitmap);
// One cell's trait: for TOS the colour of `color_rect` and the pixels of
// `image_rect` at 8 by 8, for the other games the colour of `image_rect`.
// Nothing when a rectangle holds no pixel of the bitmap.
std::optional<BlockTrait> AnalysisSubImage(const cv::Mat& bitmap, const cv::Rect2d& image_rect,
                                           const cv::Rect2d& color_rect);
// The board rectangle of the layout, cut from the screenshot (read at one
// pixel per point on an iPad). The flag has no effect.
cv::Mat GameBoardCrop(const cv::Mat& screenshot, bool flag);

// The display colour of a rune type; nothing for types without one.
std::optional<platform::graphics::Colour> GameBoardRuneTypeColor(std::uint8_t rune_type, float alpha);
// As above for the rune's type, opaque white where the type has none.
platform::graphics::Colour GameBoardRuneColor(const Rune& rune, float alpha);

} // namespace qn
