#pragma once

#include "tweak/model/overlay.h"
#include "tweak/model/puzzle-frame.h"
#include "tweak/model/types.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace qn::emulator {

// What a synthetic screenshot shows.
struct BoardScene {
    GameType game = GameType::TOS;
    std::uint8_t screen_class = 7;
    // cols x rows of the game; a TOS board of 8 rows is the extended board,
    // its first three rows above the normal one.
    Overlay board;
    // TOS: cells whose top edge shows a puzzle-frame edge.
    PuzzleFrame frame;
    // Seeds the slight noise over the whole picture.
    std::uint64_t seed = 1;
};

// A screenshot of the screen class (CV_8UC4, R G B X; an iPad's at two
// pixels per point) that the game's recognition reads as the scene: every
// cell's sampling area holds a colour the game's classifier gives its rune
// (a TOS rune without a colour row shows its template from the resource
// bundle's "tos.json"), with a far colour just outside. Uses the
// registry's classifier for the game, without reading g_game_settings. Throws
// std::invalid_argument when the game has no layout on the class or a
// rune cannot be drawn.
cv::Mat render_screenshot(const BoardScene& scene);

// Paints an 8 by 8 picture over the rectangle of the screenshot's pixels,
// each of its pixels a block, so that a cell sample of the rectangle reads
// the picture back.
void paint_picture(cv::Mat& picture, const cv::Rect2d& rect, const cv::Mat& pixels);

// PNG files of platform bitmaps: R G B X in memory, ordinary colour
// pictures on disk, written whole as image::write_png writes them. Each
// gives the reason in `error`: save when the file was not written, load
// (an empty matrix) for a missing or bad file or one larger than any screen.
bool save_png(const std::filesystem::path& path, const cv::Mat& bitmap, std::string& error);
cv::Mat load_png(const std::filesystem::path& path, std::string& error);

} // namespace qn::emulator
