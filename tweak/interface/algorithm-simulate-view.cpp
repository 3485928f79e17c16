/*
 * Shows a rune board for trying out routes. The user drags the held rune across the board to build
 * a route by hand, taps cells to paint a rune type while one is selected, or asks the planner for
 * a route or for a continuation of the current one. board_ is the board as set or painted;
 * solution_ holds the route, its begin cell, the cursor and the overlay after the route. Each
 * change to the route re-evaluates the solution and rewrites the information line. Playback
 * replays the route from board_ on a timer, and stopPlayback walks the rest at once, so the
 * overlay again shows the route's end.
 */
#include "tweak/interface/algorithm-simulate-view.h"

#include "qn/cocoa/draw.h"
#include "qn/platform/ui/font.h"
#include "qn/platform/ui/graphics_context.h"
#include "tweak/interface/layout-common.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/solver/algorithm-content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ui = qn::platform::ui;
namespace draw = qn::cocoa::draw;
using qn::Cursor;
using qn::DirectionType;

// Colour of the inset squares that mark cells inside the puzzle frame.
constexpr ui::Colour kFrameMark{0.25, 0.25, 0.75, 1};
constexpr ui::Colour kHighlight{0.7, 0.7, 0.7, 0.7};
constexpr ui::Colour kRed{1, 0, 0, 1};
constexpr ui::Colour kBlue{0, 0, 1, 1};
constexpr ui::Colour kWhite{1, 1, 1, 1};
constexpr ui::Colour kBlack{0, 0, 0, 1};
// The information line's strip at the bottom of the view, and its starting font size.
constexpr double kInfoHeight = 10;
constexpr double kInfoFontSize = 8;
// A combo line's words: "combo", ":", the count, then a name and a size a match.
constexpr std::size_t kComboHeadWords = 3;
// Lanes of a route that turns, as fractions of a cell.
constexpr double kLaneStep = 0.06;
// Each turn moves the route onto a new lane 0.06 of a cell across from the last, wrapping from
// above 0.7 back to 0.3. Starting at 0.5, turns give 0.56, 0.62 and 0.68, then 0.74 wraps to 0.3.
constexpr double kLaneLow = 0.3;
constexpr double kLaneHigh = 0.7;

bool vertical(DirectionType direction) {
    return direction == DirectionType::Up || direction == DirectionType::Down;
}

bool horizontal(DirectionType direction) {
    return direction == DirectionType::Left || direction == DirectionType::Right;
}

// Hue, saturation and brightness all `u`.
ui::Colour grey_hue(double u) {
    // An HSV to RGB conversion with hue, saturation and value all u; the sector decides which of
    // u, p, q and t go to red, green and blue. u = 1 gives h = 0, sector 0 and pure red (1, 0, 0).
    // u = 0.5 gives sector 3, p = t = 0.25 and q = 0.5, which is (0.25, 0.5, 0.5).
    const double h = std::fmod(u, 1.0) * 6;
    const int sector = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    const double p = u * (1 - u);
    const double q = u * (1 - u * f);
    const double t = u * (1 - u * (1 - f));
    switch (sector) {
    case 0: return {u, t, p, 1};
    case 1: return {q, u, p, 1};
    case 2: return {p, u, t, 1};
    case 3: return {p, q, u, 1};
    case 4: return {t, p, u, 1};
    default: return {u, p, q, 1};
    }
}

// The held rune one cell on: it swaps places with the rune there.
void carry(qn::Overlay& overlay, Cursor& at, DirectionType direction) {
    // Swaps the rune at `at` with its neighbour, so walking a route carries the held rune along
    // the route's cells and shifts each rune it passes back one cell.
    Cursor next = at;
    next.move(direction);
    std::swap(overlay.rune(at), overlay.rune(next));
    at = next;
}

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    // Splits on whitespace, so runs of spaces give no empty words.
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::size_t match_count(const std::vector<std::string>& combo_words) {
    // Three head words, then two per match: "combo : 3 a 1 b 2 c 3" has 9 words, giving (9 - 3) /
    // 2 = 3 matches. Fewer than three words give 0.
    return combo_words.size() < kComboHeadWords ? 0 : (combo_words.size() - kComboHeadWords) / 2;
}

// The combo line with its first `kept` matches and a mark for the rest.
std::string combo_list_cut(const std::vector<std::string>& combo_words, std::size_t kept) {
    std::string text;
    // kept 1 keeps 3 + 2 = 5 words, so "combo : 3 a 1 ... ".
    const std::size_t words = std::min(combo_words.size(), kComboHeadWords + 2 * kept);
    for (std::size_t i = 0; i < words; ++i) text.append(combo_words[i]).append(" ");
    return text.append("... ");
}

ui::Rect centred_square(ui::Point centre, double side) {
    return {centre.x - side / 2, centre.y - side / 2, side, side};
}

} // namespace

VHAlgorithmSimulateView::VHAlgorithmSimulateView(const Rect& frame)
    : View(frame), cols_(qn::g_game_settings.layout.cols), rows_(qn::g_game_settings.layout.rows) {
    set_background_colour(ui::Colour{0.85, 0.85, 0.85, 0.2});
    set_multiple_touch_enabled(false);

    const qn::GameLayout& layout = qn::g_game_settings.layout;
    // A zero rune height in the layout falls back to square cells.
    const double ratio = layout.screen_rune_height() > 0 ? layout.screen_rune_width() / layout.screen_rune_height() : 1;
    // A board as wide as the view unless that makes it taller than the
    // view (six rows): then as tall as the view, centred across it.
    info_.rune_width = std::min(frame.width / cols_, frame.height / (rows_ * ratio));
    info_.rune_height = info_.rune_width * ratio;
    const double width = info_.rune_width * cols_;
    // A 300 by 300 view with 6 columns, 5 rows and ratio 1 gives min(50, 60) = 50, a board 300 by
    // 250 at x 0. A 400 by 300 view gives min(66.7, 60) = 60, a board 360 wide at x 20.
    info_.frame = {(frame.width - width) / 2, 0, width, info_.rune_height * rows_};

    // Pinned to the bottom kInfoHeight points of the view, across its whole width.
    info_label_ = std::make_shared<ui::Label>(Rect{0, frame.height - kInfoHeight, frame.width, kInfoHeight});
    info_label_->set_background_colour(ui::Colour{1, 1, 1, 0.5});
    info_label_->set_text_colour(kBlack);
    info_label_->set_alignment(draw::TextAlignment::right);
    add_subview(info_label_);

    // Transparent and laid over the board's frame; setRunes adds or removes it.
    btnSetting_ = std::make_shared<ui::Button>(info_.frame);
    btnSetting_->set_background_colour(std::nullopt);
    btnSetting_->add_target(ui::ControlEvent::touch_up_inside,
                            [this](ui::Control&, const Event* event) { onPressSetting(event); });
    // Starts with an empty route on the copy of board_.
    restore();
}

VHAlgorithmSimulateView::~VHAlgorithmSimulateView() = default;

void VHAlgorithmSimulateView::setGameBoard(const qn::GameBoard& board) {
    board_ = board;
    // Only the overlay is replaced; the route, cursor and begin cell stay until restore or
    // planning.
    solution_.overlay = board_.overlay;
    set_needs_display();
}

void VHAlgorithmSimulateView::setRunes(std::uint8_t runes) {
    runes_ = runes;
    // Any nonzero rune type turns painting on and adds the button over the board; zero takes it
    // away.
    if (runes_ != 0) {
        add_subview(btnSetting_);
    } else {
        btnSetting_->remove_from_superview();
    }
}

void VHAlgorithmSimulateView::setHidePath(bool hide) {
    hide_path_ = hide;
    set_needs_display();
}

void VHAlgorithmSimulateView::setShirk(bool shirk) {
    shirk_ = shirk;
    set_needs_display();
}

// Geometry.

Cursor VHAlgorithmSimulateView::cellAt(ui::Point point) const {
    // Converts view points to a cell by subtracting the board's origin; points off the board give
    // a cell that onBoard rejects.
    return Cursor(qn::Point(point.x - info_.frame.x, point.y - info_.frame.y), info_.rune_width, info_.rune_height);
}

bool VHAlgorithmSimulateView::onBoard(const Cursor& cell) const {
    return cell.valid(cols_, rows_);
}

std::optional<DirectionType> VHAlgorithmSimulateView::stepTowards(ui::Point point) const {
    const double w = info_.rune_width;
    const double h = info_.rune_height;
    const Cursor under = cellAt(point);
    if (!onBoard(under)) return std::nullopt;
    // Near a corner of a diagonal neighbour the finger is not yet taken.
    const auto middle = [](double at, double side) {
        // Position within the cell along one axis, in whole points. With 50-point cells, the
        // middle half is 12.5 < within < 37.5.
        const double within = static_cast<double>(static_cast<long>(at) % std::max(1L, static_cast<long>(side)));
        return within > 0.25 * side && within < 0.75 * side;
    };
    // The four corner squares of a cell, a quarter of its side each way, are ignored, so brushing
    // past the corner of a diagonal neighbour does not step into it.
    if (!middle(point.x - info_.frame.x, w) && !middle(point.y - info_.frame.y, h)) return std::nullopt;
    const qn::Overlay& overlay = solution_.overlay;
    // Only a neighbour of the cursor in one of the eight directions can be stepped to; a finger
    // that jumps further gives no move.
    for (unsigned d = 0; d < 8; ++d) {
        const auto direction = static_cast<DirectionType>(d);
        if (!solution_.cursor.move_valid(direction, overlay.cols, overlay.rows)) continue;
        Cursor neighbour = solution_.cursor;
        neighbour.move(direction);
        if (neighbour == under) return direction;
    }
    return std::nullopt;
}

// Dragging.

void VHAlgorithmSimulateView::touches_began(const TouchList& touches, const Event&) {
    const Cursor cell = cellAt(touches.front()->location_in(this));
    if (!onBoard(cell)) return;
    stopPlayback();
    // Only an empty route sets the begin cell. With a route in place the drag goes on from the
    // current cursor, wherever the finger went down.
    if (solution_.dirs.empty()) {
        solution_.set_begin(cell);
        draw_hightlight_ = true;
    }
    set_needs_display();
}

void VHAlgorithmSimulateView::touches_moved(const TouchList& touches, const Event&) {
    const ui::Point point = touches.front()->location_in(this);
    const Rect& board = info_.frame;
    // Points off the board's frame are ignored.
    if (point.x < board.x || point.y < board.y || point.x >= board.x + board.width ||
        point.y >= board.y + board.height)
        return;
    if (const std::optional<DirectionType> direction = stepTowards(point)) step(*direction);
}

void VHAlgorithmSimulateView::step(DirectionType direction) {
    qn::Route& route = solution_.dirs;
    // Moving straight back over the last step undoes it instead of lengthening the route; carry
    // below still swaps the rune back.
    if (!route.empty() && route[route.size() - 1] == qn::opposite(direction)) {
        route.pop_back();
    } else if (route.full()) {
        // The board shown must follow from the route: a move it cannot
        // hold is not made at all.
        return;
    } else {
        route.push_back(direction);
    }
    // Each accepted step carries the rune, then re-evaluates the solution against board_ and
    // rewrites the line.
    carry(solution_.overlay, solution_.cursor, direction);
    qn::VHAlgorithmContent::instance().evaluate_solution(board_, solution_);
    updateInfo();
    set_needs_display();
}

void VHAlgorithmSimulateView::touches_ended(const TouchList&, const Event&) {
    draw_hightlight_ = false;
    // Only the drag highlight goes; the route stays.
    set_needs_display();
}

void VHAlgorithmSimulateView::touches_cancelled(const TouchList& touches, const Event& event) {
    touches_ended(touches, event);
}

// Painting.

void VHAlgorithmSimulateView::onPressSetting(const Event* event) {
    // A missing event, or one without touches, is ignored.
    if (!event || event->all_touches().empty()) return;
    const Cursor cell = cellAt(event->all_touches().front()->location_in(this));
    if (!onBoard(cell)) return;
    if (runes_ != 0) paint(cell);
    set_needs_display();
}

void VHAlgorithmSimulateView::paint(const Cursor& cell) {
    stopPlayback();
    const auto type = static_cast<qn::RuneType>(runes_);
    // Painted into both the shown overlay and board_, so a later restore or planning keeps it; the
    // forbid flag marks the rune unmovable.
    for (qn::Overlay* overlay : {&solution_.overlay, &board_.overlay}) {
        overlay->rune(cell).type = type;
        overlay->rune(cell).movable = !forbid_;
    }
    // The frame's inside is derived from its edges, so the cell is turned
    // inside (or outside) by edges at its top and below it.
    qn::PuzzleFrame& frame = board_.puzzle;
    if (frame.enable[cell.col][cell.row] != puzzle_) {
        // Toggling cell (2, 3) flips the edges at (2, 3) and (2, 4); on the last row only its own
        // edge flips.
        frame.edge[cell.col][cell.row] = !frame.edge[cell.col][cell.row];
        if (cell.row + 1 < rows_) frame.edge[cell.col][cell.row + 1] = !frame.edge[cell.col][cell.row + 1];
    }
    // Recomputes the frame's derived state after the edge change.
    frame.statistics();
}

// Planning.

void VHAlgorithmSimulateView::prepareBoard() {
    // Refreshes the statistics before planning. A board with a puzzle frame switches the global
    // strategy to PuzzleFrame while the caller's ScopedGameSettings is held.
    board_.overlay.statistics(false);
    board_.puzzle.statistics();
    if (board_.puzzle.exist()) qn::g_game_settings.algorithm_strategy = qn::AlgorithmStrategyType::PuzzleFrame;
}

void VHAlgorithmSimulateView::planning() {
    stopPlayback();
    {
        const qn::ScopedGameSettings bracket;
        prepareBoard();
        // Each plan gets a fresh index from the global counter.
        const std::uint64_t index = ++qn::g_algorithm_index;
        // Replaces the whole solution: route, begin cell, cursor and overlay.
        solution_ = qn::VHAlgorithmContent::instance().soluaton(board_, index, false);
    }
    updateInfo();
    set_needs_display();
}

void VHAlgorithmSimulateView::continuePlanning() {
    if (solution_.dirs.empty()) {
        planning();
        return;
    }
    // Routes longer than kMaxContinuable are not continued at all.
    if (solution_.dirs.size() > kMaxContinuable) return;
    stopPlayback();
    {
        const qn::ScopedGameSettings bracket;
        prepareBoard();
        // Plans on the board after the route, board_ with the solution's overlay, starting from
        // the current cursor.
        qn::GameBoard after = board_;
        after.overlay = solution_.overlay;
        after.overlay.statistics(false);
        const std::uint64_t index = ++qn::g_algorithm_index;
        qn::VHAlgorithmContent& planner = qn::VHAlgorithmContent::instance();
        qn::Solution next = planner.soluaton(after, solution_.cursor, index);
        // When everything fits, the new solution is kept, with the old begin cell and old moves
        // put in front of the new ones: 20 moves and 15 new give 35.
        if (solution_.dirs.size() + next.dirs.size() <= kMaxContinued) {
            const qn::Route added = next.dirs;
            next.begin_cursor = solution_.begin_cursor;
            next.dirs = solution_.dirs;
            for (DirectionType direction : added) next.dirs.push_back(direction);
            solution_ = next;
        } else {
            // Only as many new moves as fit, walked on from the current
            // board, so that the board and combos follow from the route.
            for (DirectionType direction : next.dirs) {
                if (solution_.dirs.size() >= kMaxContinued) break;
                carry(solution_.overlay, solution_.cursor, direction);
                solution_.dirs.push_back(direction);
            }
            // The truncated route is evaluated again, since the planner's own evaluation was for
            // all its moves.
            planner.evaluate_solution(board_, solution_);
        }
    }
    updateInfo();
    set_needs_display();
}

void VHAlgorithmSimulateView::restore() {
    stopPlayback();
    draw_hightlight_ = false;
    // Clears the route, then shows board_ unchanged.
    solution_.reset();
    solution_.overlay = board_.overlay;
    updateInfo();
    set_needs_display();
}

// Playback.

void VHAlgorithmSimulateView::stopPlayback() {
    playback_.cancel_all();
    // Playback starts its overlay from board_. The moves not yet played are walked at once, so the
    // overlay ends up after the full route again.
    if (!playback_dirs_.empty()) {
        // The board after the route, as it was before the playback began.
        for (DirectionType direction : playback_dirs_) {
            // A move that cannot be made ends the walk, leaving the overlay partway.
            if (!playback_cursor_.move_valid(direction, solution_.overlay.cols, solution_.overlay.rows)) break;
            carry(solution_.overlay, playback_cursor_, direction);
        }
        playback_dirs_.clear();
    }
    playback_draw_hightlight_ = false;
}

void VHAlgorithmSimulateView::playback() {
    playback_.cancel_all();
    playback_dirs_.clear();
    // The overlay goes back to board_. The route is copied so that changes to solution_ during
    // playback do not change what plays.
    solution_.overlay = board_.overlay;
    playback_dirs_.assign(solution_.dirs.begin(), solution_.dirs.end());
    playback_cursor_ = solution_.begin_cursor;
    playback_draw_hightlight_ = true;
    // With an empty route nothing moves, and the highlight stays on the begin cell until
    // stopPlayback.
    if (!playback_dirs_.empty()) playback_.after(kPlaybackStep, [this] { loopPlayback(); });
    set_needs_display();
}

void VHAlgorithmSimulateView::loopPlayback() {
    if (playback_dirs_.empty()) return;
    const DirectionType direction = playback_dirs_.front();
    const qn::Overlay& overlay = solution_.overlay;
    // A move that cannot be made halts playback there, leaving the highlight on and the remaining
    // moves queued.
    if (!playback_cursor_.move_valid(direction, overlay.cols, overlay.rows)) return;
    carry(solution_.overlay, playback_cursor_, direction);
    playback_dirs_.pop_front();
    if (playback_dirs_.empty()) {
        playback_draw_hightlight_ = false;
    } else {
        playback_.after(kPlaybackStep, [this] { loopPlayback(); });
    }
    set_needs_display();
}

// The information line.

void VHAlgorithmSimulateView::updateInfo() {
    const std::size_t moves = solution_.dirs.size();
    const bool long_route = moves >= kLongRoute;
    char steps[32];
    // Zero-padded to three digits, as in " step : 007".
    std::snprintf(steps, sizeof steps, " step : %03zu", moves);
    const std::string warning = long_route ? "(maybe not enough time) " : "";
    const std::string combos = solution_.combo_line_message();
    const double room = info_label_->bounds().width;
    // Too long a line is drawn smaller, then loses matches from the end of
    // its list, never the step count the warning is about.
    const auto line = [&](const std::string& list) { return warning + list + " " + steps; };
    // The font is chosen for the full line, shrinking no lower than kMinimumTitleSize; a line that
    // still overflows then loses matches.
    const draw::Font font =
        draw::font_fitting_width(line(combos), ui::system_font(kInfoFontSize), room, QNLayoutCommon::kMinimumTitleSize);
    std::string text = line(combos);
    const std::vector<std::string> words = split_words(combos);
    // Each pass keeps one match fewer and stops as soon as the line fits. Three matches that do
    // not fit go to 2, then 1, then 0, which leaves only the head and "...".
    for (std::size_t kept = match_count(words); draw::string_size_with_font(text, font).width > room && kept > 0;) {
        text = line(combo_list_cut(words, --kept));
    }
    info_label_->set_font(font);
    info_label_->set_text(text);
    // Red warns of a route of kLongRoute moves or more.
    info_label_->set_text_colour(long_route ? kRed : kBlack);
}

// Drawing.

void VHAlgorithmSimulateView::draw(ui::GraphicsContext& context, const Rect&) {
    const double w = info_.rune_width;
    const double h = info_.rune_height;
    // In the board's own points from here on; the subviews draw after.
    context.save();
    // Cell (c, r) now starts at (c * w, r * h).
    context.translate(info_.frame.x, info_.frame.y);
    context.set_line_width(2);
    context.set_stroke_colour(kFrameMark);
    for (int c = 0; c < cols_; ++c) {
        for (int r = 0; r < rows_; ++r) {
            // A square inset 5 points on each side marks each cell inside the puzzle frame.
            if (board_.puzzle.enable[c][r]) context.stroke_rect({c * w + 5, r * h + 5, w - 10, h - 10});
        }
    }
    drawCells(context);
    // The route is drawn over the cells, unless hidden.
    if (!hide_path_) drawRoute(context);
    context.restore();
}

void VHAlgorithmSimulateView::drawCells(ui::GraphicsContext& context) const {
    const double w = info_.rune_width;
    const double h = info_.rune_height;
    // Shrunk runes leave a 13-point margin instead of 6.5. The highlight disc is inset only half
    // the margin, so it shows as a ring around the rune.
    const double d = shirk_ ? 13 : 6.5;
    for (std::uint8_t c = 0; c < cols_; ++c) {
        for (std::uint8_t r = 0; r < rows_; ++r) {
            const Cursor cell(c, r);
            if ((cell == solution_.cursor && draw_hightlight_) ||
                (cell == playback_cursor_ && playback_draw_hightlight_)) {
                context.set_fill_colour(kHighlight);
                context.fill_ellipse({c * w + d / 2, r * h + d / 2, w - d, h - d});
            }
            const qn::Rune& rune = solution_.overlay.rune(cell);
            // A rune that is not valid shows as a small red dot with "!", and nothing else is
            // drawn for that cell.
            if (!rune.valid()) {
                const Rect dot = centred_square({c * w + w / 2, r * h + h / 2}, 10);
                context.set_fill_colour(kRed);
                context.fill_ellipse(dot);
                draw::draw_string_with_attributes("!", dot, ui::bold_system_font(9), kWhite, draw::LineBreak::word_wrap,
                                                  draw::TextAlignment::center);
                continue;
            }
            const Rect ellipse{c * w + d, r * h + d, w - 2 * d, h - 2 * d};
            context.set_fill_colour(qn::GameBoardRuneColor(rune, 1.0f));
            context.fill_ellipse(ellipse);
            if (!rune.movable) {
                // An unmovable rune gets a red cross inset 10 points from the cell.
                const Rect cross{c * w + 10, r * h + 10, w - 20, h - 20};
                context.set_line_width(2);
                context.set_stroke_colour(kRed);
                context.begin_path();
                context.move_to({cross.x, cross.y});
                context.add_line_to({cross.x + cross.width, cross.y + cross.height});
                context.move_to({cross.x, cross.y + cross.height});
                context.add_line_to({cross.x + cross.width, cross.y});
                context.stroke_path();
            }
            const bool question = rune.type == qn::RuneType::Question;
            Rect label = ellipse;
            // Moves the label down by half the gap between the ellipse's height and the 11-point
            // font, centring the text.
            label.y += (h - 2 * d - 11) * 0.5;
            // A question rune shows "?" in white; any other shows its type's number in black.
            draw::draw_string_with_attributes(question ? "?" : std::to_string(static_cast<int>(rune.type)), label,
                                              ui::system_font(11), question ? kWhite : kBlack,
                                              draw::LineBreak::word_wrap, draw::TextAlignment::center);
        }
    }
}

void VHAlgorithmSimulateView::drawRoute(ui::GraphicsContext& context) const {
    const double w = info_.rune_width;
    const double h = info_.rune_height;
    std::vector<ui::Point> points;
    Cursor at = solution_.begin_cursor;
    // Each point is the cell's corner plus the lane fractions fx and fy, starting at the cell's
    // centre.
    double fx = 0.5;
    double fy = 0.5;
    std::optional<DirectionType> previous;
    for (DirectionType direction : solution_.dirs) {
        // A turn shifts the lane across the direction of travel: vertical moves shift fx,
        // horizontal ones fy, and diagonals neither. The first move always counts as a turn, so a
        // straight route runs on lane 0.56.
        if (direction != previous) {
            if (vertical(direction)) fx += kLaneStep;
            if (horizontal(direction)) fy += kLaneStep;
            if (fx > kLaneHigh) fx = kLaneLow;
            if (fy > kLaneHigh) fy = kLaneLow;
        }
        previous = direction;
        points.push_back({w * (at.col + fx), h * (at.row + fy)});
        // An invalid move ends the route drawn here; the point of the cell reached is still added
        // below.
        if (!at.move_valid(direction, solution_.overlay.cols, solution_.overlay.rows)) break;
        at.move(direction);
    }
    // The point of the cell the route ends on.
    points.push_back({w * (at.col + fx), h * (at.row + fy)});

    context.set_line_cap(ui::LineCap::butt);
    context.set_line_width(2);
    // A 2-point white line under the whole route keeps the 1-point coloured segments visible over
    // any rune.
    context.set_stroke_colour(kWhite);
    context.begin_path();
    context.move_to(points.front());
    for (const ui::Point& point : points) context.add_line_to(point);
    context.stroke_path();

    context.set_line_width(1);
    double shade = 1;
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Shade starts at 1, pure red, and drops by 0.02 a segment, wrapping back to 1 once below
        // 0, so the colours repeat about every 50 segments.
        context.set_stroke_colour(grey_hue(shade));
        context.begin_path();
        // Segment 0 runs from the first point to itself, so segment k is the step from point k - 1
        // to point k.
        context.move_to(points[k == 0 ? 0 : k - 1]);
        context.add_line_to(points[k]);
        context.stroke_path();
        shade -= 0.02;
        if (shade < 0) shade = 1;
    }

    // Both ends get a white disc, then a red dot at the start and a blue dot at the end.
    for (const ui::Point& end : {points.front(), points.back()}) {
        context.set_fill_colour(kWhite);
        context.fill_ellipse(centred_square(end, 10));
    }
    context.set_fill_colour(kRed);
    context.fill_ellipse(centred_square(points.front(), 5));
    context.set_fill_colour(kBlue);
    context.fill_ellipse(centred_square(points.back(), 5));
}
