#pragma once

#include "qn/core/work-manager.h"
#include "tweak/model/game-board.h"
#include "tweak/model/solution.h"
#include "tweak/runtime/loop-posts.h"
#include "tweak/runtime/mainloop.h"
#include "tweak/runtime/planned-route.h"
#include "tweak/runtime/state-turns.h"

#include <boost/signals2/connection.hpp>
#include <opencv2/core/mat.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qn {

// The loop's state. Flags that jobs and the main queue both touch are atomic.
struct Mainloop::PRIVATE {
    core::WorkManager work{"com.norvel.qnvarnholt.mainloop"};
    std::atomic<bool> running{false};
    std::atomic<bool> scheduled{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> simulating{false};
    std::atomic<bool> touching{false};
    // Replays, taps included, are numbered from 1 as they begin; the number
    // of the one whose finger is down, 0 while none is. Unlike `touching`,
    // starting the loop leaves it alone.
    std::atomic<std::uint64_t> replays_begun{0};
    std::atomic<std::uint64_t> replay_down{0};
    // The replay of the last boundary tap; main queue only.
    std::uint64_t boundary_tap = 0;
    std::atomic<double> interval{1.0};
    std::uint64_t rounds_left = 0;
    // Whether the loop started with a number of rounds; kept here because
    // jobs push and pop the settings record while ticks run.
    bool counts_rounds = false;
    std::atomic<std::uint64_t> pass_generation{0};
    // The pass generation of the last Once; main queue only.
    std::uint64_t once_generation = std::numeric_limits<std::uint64_t>::max();
    // Tasks posted to the main queue that have not run yet.
    LoopPosts posts;
    // Results handed to the replay so far; main queue only.
    std::uint64_t results_handed = 0;
    // The result shown for the person to confirm; main queue only.
    std::optional<PlannedRoute> confirming;
    // The routes handed to the replay whose replay has not begun, by key;
    // main queue only.
    std::map<std::uint64_t, PlannedRoute> due;
    std::uint64_t last_due = 0;
    // The route the replay plays; main queue only.
    std::optional<PlannedRoute> replaying;
    // Set once, on the main queue, as the loop ends for good; read by jobs.
    std::atomic<bool> ended{false};
    RouteSignals signals;
    // The route the finger follows and the board it was planned on; main
    // queue only. Passes may plan anew while the finger is down.
    struct Drag {
        Solution route;
        Overlay planned;
    } drag;
    // What waits for the replay and its settling to be over; main queue only.
    std::vector<std::function<void()>> after_replay;
    double last_screenshot_time = 0;
    cv::Mat screenshot;
    // The process in front as the cached screenshot was taken.
    int screenshot_pid = 0;
    GameBoard board;
    // The process whose screen `board` was read from.
    int board_pid = 0;
    GameBoard board_extended;
    Solution solution;
    // The process `solution` was made for.
    int solution_pid = 0;
    std::vector<boost::signals2::scoped_connection> connections;
    // Guards last_screenshot_time, screenshot and screenshot_pid.
    mutable std::mutex analysis_mutex;
    std::uint8_t dragonary_wait = 0;
    StateTurns turns;
};

// The loop's status and message texts, and the way they are shown.
namespace mainloop_status {

inline const std::string kStatusNotGame = "Not in the game";
inline const std::string kStatusNotDecode = "Can't decode board";
inline const std::string kStatusDecoding = "Decoding...";
inline const std::string kStatusNormalPlanning = "Normal planning...";
inline const std::string kStatusBoundaryBreakPlanning = "Boundary break planning...";
inline const std::string kStatusQuestionPlannig = "Question planning...";
inline const std::string kStatusSmokePlanning = "Smoke planning...";
inline const std::string kStatusDialogPlanning = "Dialog planning...";
inline const std::string kStatusDCConnectionPlanning = "DC Connection planning...";
inline const std::string kStatusDCSpellOfDestructionPlanning = "DC Spell of Destruction planning...";
inline const std::string kStatusDCSealOfTranspositionPlanning = "DC Seal of Transposition planning...";
inline const std::string kStatusRejectAnalysis = "Reject, skip this analysis";
inline const std::string kStatusRejectResult = "Reject, skip this result";
inline const std::string kStatusLimitCombo = "Solution less then min combo";
inline const std::string kStatusReplanning = "Board was changed";
inline const std::string kStatusNotReplanning = "Board is same or not block";
inline const std::string kStatusRouteNotBlock = "Board route not block";
inline const std::string kStatusNotYetStable = "board is not yet stable, waitting...";
// Followed by the combo line of an accepted route that could not be played.
inline const std::string kStatusRouteWithdrawn = "Route withdrawn: ";
inline const std::string kStatusMaybeDragonaryCraft = "board maybe on dragonary craft, wait next analysis";
inline const std::string kMsgMinComboPrefix = "Solution less then min combo.\n";
inline const std::string kMsgPlanning = "Planning...";
inline const std::string kMsgNotDecode = "Can't decode board";

// Through the interface controller, from any thread.
void tip(const std::string& text);
void alert(const std::string& text);
void alert_and_confirm(const std::string& text);

} // namespace mainloop_status

} // namespace qn
