// Each TOS screen that picks a planning mode, played end to end on the
// virtual clock: the mode the screen calls for, with its tip, and what the
// game makes of what the system sends it.
#include "emulator/qn-device/device-actions.h"
#include "emulator/render/screenshot-render.h"
#include "tests/device/session_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace {

using namespace qn;
using namespace qn::test;

bool any_cell(const RuneGrid& board, const std::function<bool(Cell)>& holds) {
    for (int col = 0; col < board.cols(); ++col)
        for (int row = 0; row < board.rows(); ++row)
            if (holds({col, row})) return true;
    return false;
}

long count_combo_lines(std::size_t from) {
    return std::count_if(shown().begin() + static_cast<long>(from), shown().end(),
                         [](const auto& entry) { return entry.text.starts_with("combo : "); });
}

struct Case {
    Scenario scenario;
    const char* tip;
    // The game stops for a planning job and goes on afterwards.
    bool stopped_for_job;
};

// The Dragonary Craft cases come last: after such a plan the main loop,
// which lives as long as the process, waits out a few passes, so a case
// run after one in the same process would not choose on its first pass.
const Case kCases[] = {
    {Scenario::normal, "Normal planning...", false},
    {Scenario::question, "Question planning...", false},
    {Scenario::dialog, "Dialog planning...", false},
    {Scenario::boundary, "Boundary break planning...", true},
    {Scenario::weathered, "Normal planning...", false},
    {Scenario::frozen, "Normal planning...", false},
    {Scenario::dragonary_connection, "DC Connection planning...", true},
    {Scenario::dragonary_destruction, "DC Spell of Destruction planning...", true},
    {Scenario::dragonary_transposition, "DC Seal of Transposition planning...", true},
};

// Messages name the scenario.
void PrintTo(const Case& c, std::ostream* out) {
    *out << scenario_name(c.scenario);
}

class Scenarios : public EndToEndTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Scenarios, TheScreensModeIsPlannedAndTheGameReactsAsItShould) {
    const Case& c = GetParam();
    start(GameType::TOS, 1, c.scenario);
    const std::shared_ptr<EmulatedGame> game = shell().front_game();
    FreezeWatch watch(shell());
    {
        platform::ScopedServices installed({.processes = &watch});
        ASSERT_TRUE(run_to_end(300));
    }

    const Summary summary = session->summary();
    EXPECT_EQ(summary.rounds, 1);
    EXPECT_FALSE(summary.stuck);
    const auto planned = find_tip(c.tip, first_entry);
    ASSERT_TRUE(planned) << "no \"" << c.tip << "\"";
    EXPECT_EQ(*find_tip("Decoding...", first_entry) + 1, *planned) << "the first pass chose the mode";

    EXPECT_EQ(game->stage(), Stage::board) << "the special screen gave way to the board";
    EXPECT_EQ(watch.resumes, watch.stops);
    EXPECT_TRUE(watch.frozen) << "the game stood still while stopped";
    EXPECT_TRUE(watch.running_again);
    if (c.stopped_for_job) {
        EXPECT_GE(watch.stops, 1);
    }

    const RuneGrid board = game->board();
    switch (c.scenario) {
    case Scenario::question:
        EXPECT_FALSE(any_cell(board, [&](Cell cell) { return board.mark(cell).hidden; })) << "the runes showed themselves";
        EXPECT_TRUE(find_tip("Board was changed", *planned)) << "replanned from the finger at the route's end";
        break;
    case Scenario::dialog: EXPECT_FALSE(game->view().dialog) << "the tap closed the dialog"; break;
    case Scenario::weathered:
        EXPECT_TRUE(any_cell(board, [&](Cell cell) { return board.mark(cell).state == LookFamily::rust; }));
        EXPECT_EQ(game->refused_moves(), 0) << "the route never pushed a rune into a weathered one";
        EXPECT_TRUE(find_tip("Board is same or not block", *planned) ||
                    count_combo_lines(*planned) >= 2) << "the board was read again as the finger reached the second cell";
        break;
    case Scenario::frozen: {
        const Overlay& read = session->rounds().front().planned;
        bool frozen_read = false;
        for (int col = 0; col < read.cols; ++col)
            for (int row = 0; row < read.rows; ++row) frozen_read |= read.runes[col][row].type == RuneType::Frozen;
        EXPECT_TRUE(frozen_read) << "the planned board holds the frozen runes";
        break;
    }
    default: break;
    }
}

INSTANTIATE_TEST_SUITE_P(Tos, Scenarios, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& c) {
    std::string name(scenario_name(c.param.scenario));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// The boundary break's plan asks to be confirmed: the session, as the
// user, confirms it once it has been on screen long enough for a frame to
// show it; the round counts what was confirmed.
TEST_F(EndToEndTest, TheSessionConfirmsTheBoundaryRouteAfterAFrameShowedIt) {
    root.emplace();
    const std::filesystem::path frames = root->folder() / "frames";
    start(GameType::TOS, SessionOptions{.rounds = 1, .frames = frames, .scenario = Scenario::boundary});
    ASSERT_TRUE(run_to_end(300));

    ASSERT_EQ(session->summary().rounds, 1);
    EXPECT_TRUE(session->rounds().front().combo_line.starts_with("combo : ")) << session->rounds().front().combo_line;
    std::string error;
    const cv::Mat shown = load_png(frames / "alert-1.png", error);
    ASSERT_FALSE(shown.empty()) << error;
    // Inside the alert's white panel, where the board shows coloured runes.
    const cv::Vec4b panel = shown.at<cv::Vec4b>(340, 130);
    EXPECT_GT(panel[0], 230);
    EXPECT_EQ(panel[0], panel[1]);
    EXPECT_EQ(panel[1], panel[2]);
}

// Where a person plays, the person answers: an alert nobody answers stays
// up, and the person's "OK" confirms the route, counted as a round.
TEST_F(EndToEndTest, APersonAnswersTheRouteConfirmationThatTheSessionLeftUp) {
    start(GameType::TOS, SessionOptions{.rounds = 1, .scenario = Scenario::boundary, .answers_alerts = false});
    const auto confirmation = [] {
        const QNAlertView::Ref alert = UIHandler::instance().bridge().alert();
        return alert && alert->message().starts_with("board max combo : ");
    };
    ASSERT_TRUE(run_until(confirmation, 60));
    run_until([] { return false; }, 30);
    ASSERT_TRUE(confirmation()) << "still up, unanswered";
    EXPECT_TRUE(session->rounds().empty());

    DeviceActions person(shell(), [](double seconds) { virtual_time().advance(seconds); });
    ASSERT_EQ(person.tap_title("OK"), DeviceActions::TitleTap::reached);
    ASSERT_TRUE(run_to_end(120));
    EXPECT_EQ(session->summary().rounds, 1);
}

// The Dragonary Craft wait: the plan, then four passes that only wait, at
// the quick tick.
TEST_F(EndToEndTest, ADragonaryCraftPlanIsFollowedByFourPassesOfWaiting) {
    start(GameType::TOS, 5, Scenario::dragonary_destruction);
    ASSERT_TRUE(run_until([this] { return find_tip("Normal planning...", first_entry).has_value(); }, 120));
    const std::string wait = "board maybe on dragonary craft, wait next analysis";
    EXPECT_EQ(count_tips(wait, first_entry), 5);
    EXPECT_EQ(count_tips("DC Spell of Destruction planning...", first_entry), 1);
}

} // namespace
