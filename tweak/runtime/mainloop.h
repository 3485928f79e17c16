#pragma once

#include "qn/struct/basic-types.h"
#include "tweak/model/game-board.h"
#include "tweak/model/solution.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <memory>

namespace qn {

class VHAlgorithmContent;

// The automation loop: screenshot, recognition, planning on its own work
// queue, a check against a fresh screenshot, and the replay of an accepted
// route, once or repeatedly. Lives until the process ends.
class Mainloop {
public:
    static Mainloop& instance();
    virtual ~Mainloop();

    // Main queue.
    // The repeating loop, one tick every `period` seconds.
    void start(double period);
    // One pass, whatever the loop's state.
    void start_once();
    // Ends the loop and makes every pass, search and result in flight stale.
    void stop();
    // Whether a pass is being worked on now, stale or not.
    bool busy() const;
    // Replays `solution` after `delay` seconds.
    void simulate(double delay);
    void set_solution(const Solution& route);
    cv::Mat screenshot() const;
    const GameBoard& board() const;
    // Recognises the current screen into `board`.
    void analysis();

    // Fixed routes and the special planners.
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
    void next();
    void frame_move();
    bool executable() const;
    void do_frame_move(std::uint64_t generation);

    // Recognition.
    bool analysis_board(GameBoard& board, std::uint32_t attempt);
    bool should_next_analysis_board(const GameBoard& board, std::uint32_t attempt) const;

    // Normal planning and the result.
    void normal_planning();
    void do_normal_planning(std::uint64_t index);
    bool delay_double_analysis();
    Solution algorithm_solution(const GameBoard& board, std::uint64_t index);
    bool valid_soultion_match_board();
    void on_planning_begin();
    void on_planning_path_success();
    void on_planning_interrupt();
    void on_planning_ended();
    void on_delay_simulate();
    void on_delay_simulate_finish();

    // TOS modes.
    void do_frame_move_tos();
    void do_boundary_breaking_planning(std::uint64_t index);
    // Its planning, inside the job's settings bracket with the game stopped.
    void plan_boundary_breaking(std::uint64_t index);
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
    // Makes `route` the solution and replays it after the fixed routes' delay.
    void play_fixed_route(const Solution& route);

    // Replanning while the finger is down.
    void on_begin_simulate(const Point& point);
    void on_will_ended_simulate(const Point& point);
    bool do_compare_and_replanning(const Point& point);
    bool do_direct_replanning(const Point& point);
    // Re-reads and re-plans with the game stopped, then hands the new route
    // to the running drag, or says nothing was replanned.
    using Replanner = bool (Mainloop::*)(const Point&);
    void replan_in_drag(const Point& point, Replanner replan);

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
