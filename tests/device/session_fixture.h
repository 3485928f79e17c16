#pragma once

#include "emulator/emulated-device.h"
#include "emulator/qn-device/device-session.h"
#include "qn/platform/process.h"
#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tests/runtime/overlay_watch.h"
#include "tweak/model/cursor.h"
#include "tweak/model/game-board.h"
#include "tweak/model/settings.h"
#include "tweak/model/solution.h"
#include "tweak/runtime/mainloop.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/ui-handler.h"
#include "tweak/solver/algorithm-content.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qn::test {

using namespace qn::emulator;

// The loop, the interface controller and the touch sender are singletons
// that keep the queues they were first built on: one clock for all tests.
inline platform::simulated::Environment& world() {
    static platform::simulated::Environment environment;
    return environment;
}

inline platform::simulated::VirtualTime& virtual_time() {
    return world().time;
}

inline const std::vector<UIHandlerBridge::Entry>& shown() {
    static qn::testing::OverlayWatch watch;
    return watch.shown();
}

// Where a tip was shown, from `from` on; nothing when it was not.
inline std::optional<std::size_t> find_tip(const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < shown().size(); ++i) {
        if (shown()[i].what == UIHandlerBridge::Shown::Tip && shown()[i].text == text) return i;
    }
    return std::nullopt;
}

inline long count_tips(const std::string& text, std::size_t from) {
    return std::count_if(shown().begin() + static_cast<long>(from), shown().end(), [&](const auto& entry) {
        return entry.what == UIHandlerBridge::Shown::Tip && entry.text == text;
    });
}

// The cells the finger dwelt in, in order: points near a cell's centre
// (the steps between two cells lie on their border).
inline std::vector<Cursor> route_cells(const std::vector<Point>& finger) {
    const double pitch = Cursor(1, 0).point(false).x - Cursor(0, 0).point(false).x;
    std::vector<Cursor> cells;
    for (const Point& point : finger) {
        const Cursor cell(point);
        const Point centre = cell.point(false);
        if (std::hypot(point.x - centre.x, point.y - centre.y) > 0.25 * pitch) continue;
        if (cells.empty() || !(cells.back() == cell)) cells.push_back(cell);
    }
    return cells;
}

// The combos the system's own model gives the replayed route on the board
// it was planned for, cascades without the runes that come in.
inline std::vector<Match> predicted_matches(const Round& round) {
    const std::vector<Cursor> route = route_cells(round.finger);
    EXPECT_GE(route.size(), 2u) << "the replay moved the finger across the board";
    Overlay moved = round.planned;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const Cursor from = route[i - 1];
        const Cursor to = route[i];
        EXPECT_LE(std::max(std::abs(from.col - to.col), std::abs(from.row - to.row)), 1) << "step " << i;
        std::swap(moved.rune(from), moved.rune(to));
    }
    GameBoard board;
    board.overlay = round.planned;
    Solution solution;
    solution.overlay = moved;
    VHAlgorithmContent::instance().evaluate_solution(board, solution);
    return {solution.matches.begin(), solution.matches.end()};
}

inline int predicted_first_layer(const Round& round) {
    const std::vector<Match> matches = predicted_matches(round);
    return static_cast<int>(
        std::count_if(matches.begin(), matches.end(), [](const Match& match) { return match.index == 0; }));
}

// The system on "Auto" on a fresh emulated device, the session watching,
// on the virtual clock.
class EndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // OpenCV's worker threads add nothing on boards this small.
        cv::setNumThreads(0);
        world();
    }

    void TearDown() override {
        Mainloop::instance().stop();
        qn::testing::OverlayWatch::close_alerts();
        virtual_time().advance(30);
        g_game_settings = GameSettings{};
    }

    // The game in front of a fresh device, the system started on "Auto".
    void start(GameType game, int rounds = 5, Scenario scenario = Scenario::normal) {
        start(game, SessionOptions{.rounds = rounds, .scenario = scenario});
    }
    // In the device root made beforehand, if any.
    void start(GameType game, SessionOptions options, bool start_loop = true) {
        if (!root) root.emplace();
        device.emplace(DeviceConfig{.seed = 11, .scenario = options.scenario});
        ASSERT_TRUE(shell().launch(game));
        first_entry = shown().size();
        said.clear();
        session.emplace(shell(), std::move(options), [this](const std::string& line) { said.push_back(line); });
        ASSERT_EQ(session->start(start_loop), "");
    }

    DeviceShell& shell() { return device->shell; }

    // Runs the device, the session watching, until `done` holds or the
    // session is over without it.
    bool run_until(const std::function<bool()>& done, double seconds) {
        bool over = false;
        const bool reached = virtual_time().run_until(
            [&] {
                over = session->poll();
                return done() || over;
            },
            seconds);
        return reached && done();
    }
    bool run_to_end(double seconds) {
        return run_until([this] { return session->poll(); }, seconds);
    }
    bool first_round_rested() { return !session->rounds().empty() && session->rounds().front().turn.has_value(); }

    std::optional<platform::simulated::TemporaryDeviceRoot> root;
    std::optional<EmulatedDevice> device;
    std::optional<DeviceSession> session;
    // What the session said, in order.
    std::vector<std::string> said;
    std::size_t first_entry = 0;
};

// Process signals of the system on their way to the device, checking the
// front game at each.
class FreezeWatch final : public platform::Processes {
public:
    explicit FreezeWatch(DeviceShell& shell) : shell_(shell), device_(platform::processes()) {}

    void send(int pid, platform::ProcessSignal signal) override {
        const std::shared_ptr<EmulatedGame> game = shell_.front_game();
        if (signal == platform::ProcessSignal::resume && game) {
            frozen = frozen && game->stopped() && game->visible_board() == at_stop;
        }
        device_.send(pid, signal);
        if (!game) return;
        if (signal == platform::ProcessSignal::stop) {
            ++stops;
            frozen = frozen && game->stopped();
            at_stop = game->visible_board();
        } else if (signal == platform::ProcessSignal::resume) {
            ++resumes;
            running_again = running_again && !game->stopped();
        }
    }

    int stops = 0;
    int resumes = 0;
    bool frozen = true;
    bool running_again = true;

private:
    DeviceShell& shell_;
    platform::Processes& device_;
    RuneGrid at_stop;
};

} // namespace qn::test
