#pragma once

#include "qn/platform/ui/button.h"
#include "qn/platform/ui/label.h"
#include "qn/platform/ui/timer.h"
#include "qn/platform/ui/view.h"
#include "tweak/model/cursor.h"
#include "tweak/model/game-board.h"
#include "tweak/model/solution.h"
#include "tweak/model/types.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

// The simulator's board: a start board the user may repaint, and a route
// with the board as it looks after it. The route is dragged by a finger one
// neighbouring cell at a time, or planned; every change recomputes the
// combos, and the board shown always follows from the start board and the
// route. Playback walks the route on screen one step every 0.1 s.
// Main thread only.
class VHAlgorithmSimulateView : public qn::platform::ui::View {
public:
    using Rect = qn::platform::ui::Rect;
    using TouchList = qn::platform::ui::TouchList;
    using Event = qn::platform::ui::Event;

    // Board geometry in the view's points.
    struct Info {
        Rect frame;
        double rune_width = 0;
        double rune_height = 0;
    };

    // A playback step every this many seconds.
    static constexpr double kPlaybackStep = 0.1;
    // From this many moves on, the game may not leave the finger time enough.
    static constexpr std::size_t kLongRoute = 65;
    // Continuing gives up on routes longer than this, and never makes one
    // longer than kMaxContinued.
    static constexpr std::size_t kMaxContinuable = 128;
    static constexpr std::size_t kMaxContinued = 191;

    // Columns and rows come from the board layout of the moment.
    explicit VHAlgorithmSimulateView(const Rect& frame);
    ~VHAlgorithmSimulateView() override;

    // The start board; the route stays, the board after it starts over
    // from the new board.
    void setGameBoard(const qn::GameBoard& board);
    const qn::GameBoard& gameBoard() const { return board_; }
    const qn::Solution& solution() const { return solution_; }
    const Info& info() const { return info_; }

    // The rune type a tap paints; 0 leaves edit mode.
    std::uint8_t runes() const { return runes_; }
    void setRunes(std::uint8_t runes);
    // Painted cells become weathered (immovable).
    bool forbid() const { return forbid_; }
    void setForbid(bool forbid) { forbid_ = forbid; }
    // Painted cells lie inside the puzzle frame.
    bool puzzle() const { return puzzle_; }
    void setPuzzle(bool puzzle) { puzzle_ = puzzle; }
    bool hidePath() const { return hide_path_; }
    void setHidePath(bool hide);
    // Runes drawn small, so the screenshot shows around them.
    bool shirk() const { return shirk_; }
    void setShirk(bool shirk);

    void planning();
    void continuePlanning();
    // An empty route on the start board.
    void restore();
    void playback();
    bool playingBack() const { return playback_.pending(); }
    void updateInfo();
    const std::shared_ptr<qn::platform::ui::Label>& infoLabel() const { return info_label_; }

    void draw(qn::platform::ui::GraphicsContext& context, const Rect& dirty) override;
    void touches_began(const TouchList& touches, const Event& event) override;
    void touches_moved(const TouchList& touches, const Event& event) override;
    void touches_ended(const TouchList& touches, const Event& event) override;
    void touches_cancelled(const TouchList& touches, const Event& event) override;

private:
    void loopPlayback();
    void stopPlayback();
    void onPressSetting(const Event* event);
    void paint(const qn::Cursor& cell);
    // The cell under a point of the view; invalid ones lie off the board.
    qn::Cursor cellAt(qn::platform::ui::Point point) const;
    bool onBoard(const qn::Cursor& cell) const;
    // The direction to the neighbour the finger is well inside, if any.
    std::optional<qn::DirectionType> stepTowards(qn::platform::ui::Point point) const;
    void step(qn::DirectionType direction);
    // Recounts the start board and picks the puzzle-frame strategy when
    // it has a frame; inside a settings bracket.
    void prepareBoard();
    void drawCells(qn::platform::ui::GraphicsContext& context) const;
    void drawRoute(qn::platform::ui::GraphicsContext& context) const;

    bool draw_hightlight_ = false;
    std::deque<qn::DirectionType> playback_dirs_;
    qn::Cursor playback_cursor_;
    bool playback_draw_hightlight_ = false;
    Info info_;
    qn::GameBoard board_;
    qn::Solution solution_;
    std::uint8_t cols_;
    std::uint8_t rows_;
    std::uint8_t runes_ = 0;
    bool forbid_ = false;
    bool puzzle_ = false;
    bool hide_path_ = false;
    bool shirk_ = false;
    std::shared_ptr<qn::platform::ui::Label> info_label_;
    std::shared_ptr<qn::platform::ui::Button> btnSetting_;
    qn::platform::ui::DelayedCalls playback_;
};
