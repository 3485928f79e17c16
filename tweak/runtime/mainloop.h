#pragma once

#include "qn/struct/basic-types.h"
#include "tweak/runtime/loop-posts.h"
#include "tweak/runtime/planned-route.h"
#include "tweak/model/game-board.h"
#include "tweak/model/solution.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qn {

class VHAlgorithmContent;

// The automation loop: screenshot, recognition, planning on its own work
// queue, a check against a fresh screenshot, and the replay of an accepted
// route, once or repeatedly. Lives until the process ends.
//
// The shared state: the settings record g_game_settings with its stack and
// the screen class of g_app_settings, and the loop's board, extended board,
// solution and screenshot. It belongs to the loop's work queue while a pass
// job runs, and to the main queue otherwise:
// - A pass job takes it when it starts, and gives it back when it ends and
//   while it sleeps outside a settings bracket (the stability wait and the
//   frozen-runes wait), its safe points. Its result goes to the main queue
//   with the state lent for that call only. The solver's threads read the
//   settings only inside a search, while the search's caller holds them.
// - Main-queue code touches it only inside with_state: at once while no pass
//   holds it, else at the pass's next safe point or end, in the order asked.
//   The main queue never blocks on a pass. While a setting or simulator
//   screen is up the interface keeps the state, and a pass waits for the
//   screen to close.
// - A replay's replanning in the drag waits for the pass's next safe point
//   while a pass holds it, and then re-plans from the finger's cell, or is
//   dropped when the finger has lifted.
class Mainloop {
public:
    static Mainloop& instance();
    virtual ~Mainloop();

    // Main queue: runs `operation` with the shared state (see above).
    void with_state(std::function<void()> operation);
    // Main queue, inside with_state: the interface keeps the state while a
    // screen is up.
    void hold_state_for_screen();
    void release_state_for_screen();
    // Main queue: whether a screen keeps the state; a pass then waits.
    bool state_held_for_screen() const;
    // Main queue: runs `command` after `delay` seconds unless the loop is
    // stopped first; the loop counts it as under way until then.
    void post_unless_stopped(std::function<void()> command, double delay);
    // Main queue: runs `operation` once no replay is scheduled, under way or
    // settling: the board is at rest then.
    void after_replay(std::function<void()> operation);
    // Main queue: nothing of the loop under way: no job waiting or running,
    // no replay scheduled, running or settling, no tick or delayed button
    // action pending, nothing waiting for the shared state. Once the loop
    // is stopped, the settling after its last replay counts only for what
    // waits for the board to rest.
    bool at_rest() const;
    // Main queue: at rest but for the repeating loop's next tick.
    bool idle() const;
    // Main queue: the loop counts its rounds and has counted the last: its
    // next tick ends it.
    bool rounds_run_out() const;

    // Main queue; those that touch the shared state take it themselves.
    // The repeating loop, one tick every `period` seconds.
    void start(double period);
    // One pass, whatever the loop's state; nothing more while the pass of
    // the last Once, with no stop since, is planning or replaying.
    void start_once();
    // Ends the loop and makes every pass, search and result in flight stale;
    // a boundary pass's tap and job yet to come are dropped.
    void stop();
    // Ends the loop for good, as the end of its process would: what is in
    // flight goes stale as after stop, and from then on nothing of the
    // loop starts or shows. A route handed to the replay whose replay has
    // not begun is withdrawn, and a replay under way ends where its finger
    // is, its route withdrawn too.
    void end_for_good();
    // Any thread: whether the loop was ended for good.
    bool ended_for_good() const;
    // Replays `solution` after `delay` seconds, or withdraws it with a tip
    // when it cannot be played then.
    void simulate(double delay);
    void set_solution(const Solution& route);
    cv::Mat screenshot() const;
    // For a caller that holds the shared state.
    const GameBoard& board() const;
    // Recognises the current screen into `board`; for a caller that holds
    // the shared state.
    void analysis();

    // What the loop tells of its results; connect on the main queue.
    RouteSignals& route_signals();

    // Fixed routes and the special planners, for the app in front.
    void question_planning();
    void smoke_planning();
    void test_planning();
    void dialog_planning();
    void boundary_breaking_planning();

    Mainloop(const Mainloop&) = delete;
    Mainloop& operator=(const Mainloop&) = delete;

private:
    Mainloop();

    // Scheduling.
    // Runs `command` on the main queue after `delay` seconds; nothing once
    // the loop was ended for good.
    void post(LoopPosts::Kind kind, std::function<void()> command, double delay);
    // Queues a pass job, which holds the shared state while it runs.
    void queue_pass(std::function<void()> job, double delay);
    // A wait of a pass job planning with `index`, at a safe point; false,
    // cut short, once a stop or a newer search has made the pass stale.
    bool pass_sleep(double seconds, std::uint64_t index);
    // A pass is queued or running, or a replay scheduled or under way.
    bool pass_under_way() const;
    void next();
    void frame_move();
    bool executable() const;
    void do_frame_move(std::uint64_t generation);

    // Recognition. Says the process whose screen was read: 0 when none was
    // in front, or the screens read were not all of one.
    int analysis_board(GameBoard& board, std::uint32_t attempt);
    bool should_next_analysis_board(const GameBoard& board, std::uint32_t attempt) const;

    // Normal planning and the result.
    void normal_planning();
    void do_normal_planning(std::uint64_t index);
    bool delay_double_analysis(std::uint64_t index);
    Solution algorithm_solution(const GameBoard& board, std::uint64_t index);
    // The board read once more after planning, against the planned one.
    enum class Recheck { same, changed, stopped };
    Recheck valid_soultion_match_board(std::uint64_t index);
    void on_planning_begin();
    void on_planning_path_success();
    void on_planning_interrupt();
    void on_planning_ended();
    // Replays `route`; whether the replay started (nothing to replay counts
    // as played).
    bool on_delay_simulate(const Solution& route);
    void on_delay_simulate_finish();
    // Numbers the result and tells that it is handed to the replay.
    void hand_over(PlannedRoute& result);
    // Hands `route` to the replay after `delay` seconds; withdraws it at
    // once when the loop was ended for good.
    void replay(const PlannedRoute& route, double delay);
    // Replays the route handed over under `key`, or withdraws it when it
    // cannot be played now; nothing when it was withdrawn meanwhile.
    void replay_or_withdraw(std::uint64_t key);
    // Runs what waited for the replay once none is scheduled or under way.
    void replay_over();
    void withdraw(const PlannedRoute& route);
    // Whether the process is the app in front.
    static bool game_in_front(int pid);
    // The process in front now.
    static int front_pid();

    // TOS modes. Those planned for a pass's board are for the app it was read from.
    void do_frame_move_tos();
    void question_planning(int pid);
    void boundary_breaking_planning(int pid);
    // Taps for the job planning with `index`, then queues the job; withdraws
    // the tap, and drops its job, when its app has left the front.
    void boundary_tap(const PlannedRoute& tap, std::uint64_t index);
    void do_boundary_breaking_planning(std::uint64_t index, int pid);
    // Its planning, inside the job's settings bracket with the game stopped;
    // false when a stop made it stale before it showed anything.
    bool plan_boundary_breaking(std::uint64_t index);
    void add_3_rows_mode_board_planning();
    void dragonary_craft_pattern_of_connection_planning();
    void dragonary_spell_of_destruction_planning();
    void dragonary_seal_of_transposition_planning();
    void do_dragonary_craft_pattern_of_connection_planning(std::uint64_t index);
    void do_dragonary_craft_spell_of_destruction_planning(std::uint64_t index);
    void do_dragonary_craft_seal_of_transposition_planning(std::uint64_t index);
    // The common body of the three Dragonary Craft jobs.
    using DragonarySolver = Solution (VHAlgorithmContent::*)(const GameBoard&, std::uint64_t);
    void do_dragonary_craft_planning(std::uint64_t index, DragonarySolver solver);
    // Makes `route` the solution for `game` and replays it after the fixed
    // routes' delay.
    void play_fixed_route(const Solution& route, int pid);

    // Replanning while the finger is down.
    void on_begin_simulate(const Point& point);
    void on_will_ended_simulate(const Point& point);
    bool do_compare_and_replanning(const Point& point);
    bool do_direct_replanning(const Point& point);
    // Runs `slot` with the shared state and the finger's point: at once,
    // or at the next safe point of the pass that holds the state, with no
    // point when the finger has lifted by then.
    using DragSlot = std::function<void(const std::optional<Point>&)>;
    void run_drag_slot(const Point& point, const DragSlot& slot);
    // Re-reads and re-plans with the game stopped, then hands the new route
    // to the running drag, or says nothing was replanned; with no finger,
    // only logs that the request was dropped.
    using Replanner = bool (Mainloop::*)(const Point&);
    void replan_in_drag(const std::optional<Point>& finger, Replanner replan);

    // Replay and alert slots.
    void on_will_begin_simulate(const Point& point);
    void on_ended_simulate(const Point& point);
    void on_alert_dimiss();
    void on_alert_confirm();
    void on_alert_cancel();

    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};

} // namespace qn
