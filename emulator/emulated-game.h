#pragma once

#include "emulator/board-geometry.h"
#include "emulator/puzzle-game.h"

#include <mutex>
#include <optional>
#include <cstdint>
#include <utility>
#include <vector>

namespace qn::emulator {

// A running game app: the puzzle on the screen, played with a finger in
// screen points, living on the platform clock. A stopped game is frozen:
// its runes do not fall, and the touches made meanwhile reach it, in order,
// when it continues, as a stopped process gets its events. Safe from any
// thread.
class EmulatedGame {
public:
    // Without geometry the game shows no board and no touch reaches it.
    EmulatedGame(GameType type, const PuzzleGame& game, std::optional<BoardGeometry> geometry);

    GameType type() const { return type_; }
    // Where the normal board lies; a board of 8 rows reaches three rows higher.
    const std::optional<BoardGeometry>& geometry() const { return geometry_; }

    void stop();
    void resume();
    bool stopped() const;

    // A finger down on a board at rest picks up the rune under it; while it
    // holds one, every cell the finger passes swaps with it. The move's turn
    // carries the touch's number.
    void finger_down(const Point& point, std::uint64_t touch = 0);
    void finger_move(const Point& point);
    void finger_up();

    // As of the clock's present.
    RuneGrid visible_board();
    GameView view();
    RuneGrid board();
    // Nothing falling, no rune held, no touch held back.
    bool at_rest();
    std::vector<TurnResult> turns();
    // The numbers of the fingers that came down on it, in order, whether
    // or not they picked a rune up.
    std::vector<std::uint64_t> touches() const;
    Stage stage();
    int refused_moves();

private:
    enum class Touch { down, move, up };

    void catch_up();
    struct Taken {
        Touch touch;
        Point point;
        std::uint64_t number = 0;
    };

    void catch_up_and_take(const Taken& taken);
    void take(const Taken& taken);
    void press(const Point& point, std::uint64_t number);
    void drag(const Point& point);
    void lift();
    // The board's place as the board now is.
    BoardGeometry board_geometry() const;

    const GameType type_;
    const std::optional<BoardGeometry> geometry_;
    mutable std::mutex mutex_;
    PuzzleGame game_;
    double caught_up_ = 0;
    bool stopped_ = false;
    // Where the finger was last seen while holding a rune.
    std::optional<Point> finger_;
    // What the finger did while the game was stopped.
    std::vector<Taken> held_back_;
    std::vector<std::uint64_t> touches_;
};

} // namespace qn::emulator
