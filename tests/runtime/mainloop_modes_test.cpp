// The TOS planning modes and the replanning while the finger is down.
#include "tests/runtime/loop_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace qn::test {
namespace {

using Shown = UIHandlerBridge::Shown;
using platform::ProcessSignal;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Matcher;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Eight rows: three above the normal board, all readable.
constexpr const char* kExtendedBoard = R"(
GLDHRB
LDHRBG
DHRBGL
RBGLDH
BGLDHR
RBGLDH
BGLDHR
LDHRBG
)";

class ModesTest : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        signals_before = loop_device().env.processes.sent().size();
    }

    // Signals sent to the game since the test began.
    std::vector<ProcessSignal> game_signals() const {
        std::vector<ProcessSignal> signals;
        const auto sent = loop_device().env.processes.sent();
        for (std::size_t i = signals_before; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].first, kGamePid);
            signals.push_back(sent[i].second);
        }
        return signals;
    }

    // Distinct finger positions among the first `events` touches after
    // the finger went down (the first route point comes twice).
    static std::size_t distinct_route_points(std::size_t events) {
        std::set<std::pair<double, double>> points;
        std::size_t seen = 0;
        for (const auto& event : loop_device().touches.events()) {
            if (seen == events || event.fingers.empty() || !event.fingers.front().touch) continue;
            points.emplace(event.x, event.y);
            ++seen;
        }
        EXPECT_EQ(seen, events);
        return points.size();
    }

    std::size_t signals_before = 0;
};

TEST_F(ModesTest, AllQuestionBoardDragsOneStepThenReplansAtItsEnd) {
    show_board(board("QQQQQQ\nQQQQQQ\nQQQQQQ\nQQQQQQ\nQQQQQQ\n"));
    loop().start_once();
    time().advance(10);
    EXPECT_THAT(shown(), ElementsAre("start once", "Question planning...", "Board was changed", StartsWith("combo")));
    EXPECT_THAT(finger_downs(), SizeIs(1)) << "the new route goes on within the same drag";
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
    EXPECT_FALSE(g_game_settings.replan_at_route_end);
}

TEST_F(ModesTest, MessageDialogIsTappedOnlyWithAutoSkip) {
    const Overlay dialog = board("RBGLDH\nBGLDHR\nIIIIII\nIIIIII\nIIIIII\n");
    for (const bool auto_skip : {true, false}) {
        SCOPED_TRACE(auto_skip);
        watch().clear();
        loop_device().touches.clear();
        show_board(dialog);
        g_game_settings.auto_skip_dialog = auto_skip;
        loop().start(3.0);
        time().advance(8.0);
        loop().stop();
        time().advance(5.0);
        if (auto_skip) {
            // Ticks at 3 and 6 s, then every 0.5 s after a dialog tap.
            EXPECT_GE(count_shown("Dialog planning..."), 4);
            EXPECT_EQ(finger_downs().size(), static_cast<std::size_t>(count_shown("Dialog planning...")));
            const auto events = loop_device().touches.events();
            ASSERT_FALSE(events.empty());
            for (const auto& event : events) {
                EXPECT_EQ(event.x, events.front().x);
                EXPECT_EQ(event.y, events.front().y);
            }
        } else {
            EXPECT_EQ(count_shown("Can't decode board"), 2);
            EXPECT_THAT(finger_downs(), IsEmpty());
        }
    }
}

TEST_F(ModesTest, BoundaryBreakingTapsThenPlansTheEightRowBoardForConfirmation) {
    show_board(board(kExtendedBoard));
    g_game_settings.tos.special_board_mode = SpecialBoardMode::BoundaryBreaking;
    loop().start_once();
    ASSERT_TRUE(time().run_until([] { return shown(Shown::AlertText).size() == 1; }, 30));
    time().advance(0); // the job ends
    EXPECT_THAT(shown(), ElementsAre("start once", "Boundary break planning..."));
    EXPECT_THAT(shown(Shown::ConfirmAlert), ElementsAre("Planning..."));
    EXPECT_THAT(shown(Shown::AlertText), ElementsAre(StartsWith("board max combo : ")));
    EXPECT_THAT(finger_downs(), SizeIs(1)) << "the tap above the board";
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
    EXPECT_EQ(g_game_settings.layout.rows, 5) << "settings restored";

    qn::testing::OverlayWatch::press_alert_button(1);
    time().advance(1.5);
    EXPECT_THAT(finger_downs(), SizeIs(2));
}

TEST_F(ModesTest, DragonaryCraftPlanThenFourPassesOnlyWait) {
    show_board(board(kExtendedBoard));
    g_game_settings.tos.special_board_mode = SpecialBoardMode::SpellOfDestruction;
    loop().start(1.0);
    ASSERT_TRUE(run_until_tip("DC Spell of Destruction planning..."));
    show_board(board(kBoard)); // the spell changed the screen
    ASSERT_TRUE(run_until_tip("Normal planning...", 30));

    std::vector<Matcher<std::string>> expected{"start mainloop", "Decoding...", "DC Spell of Destruction planning...",
                                               "board maybe on dragonary craft, wait next analysis",
                                               StartsWith("combo")};
    for (int pass = 0; pass < 4; ++pass) {
        expected.push_back("Decoding...");
        expected.push_back("board maybe on dragonary craft, wait next analysis");
    }
    expected.push_back("Decoding...");
    expected.push_back("Normal planning...");
    EXPECT_THAT(shown(), ElementsAreArray(expected));
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
}

TEST_F(ModesTest, WeatheredRunesKeepTheRouteWhileItIsFree) {
    show_board(board(kBoard));
    g_game_settings.tos.weathered_runes = true;
    loop().start_once();
    time().advance(10);
    EXPECT_THAT(shown(), ElementsAre("start once", "Normal planning...", StartsWith("combo"), "Board route not block",
                                     "Board is same or not block"));
    EXPECT_THAT(finger_downs(), SizeIs(1));
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
}

TEST_F(ModesTest, WeatheredRunesReplanFromTheFingerWhenTheRouteIsBlocked) {
    show_board(board(kBoard));
    g_game_settings.tos.weathered_runes = true;
    loop().start_once();
    ASSERT_TRUE(time().run_until([] { return !finger_downs().empty(); }, 10));
    // Nothing can be moved any more.
    show_board(board("rblldh\nblldhr\nrbhldh\nbhldhr\nldhrbl\n"));
    time().advance(10);
    EXPECT_THAT(shown(), ElementsAre("start once", "Normal planning...", StartsWith("combo"), StartsWith("combo")));
    EXPECT_THAT(finger_downs(), SizeIs(1)) << "the new route goes on within the same drag";
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
}

TEST_F(ModesTest, SmokeRoutesVisitEveryCellOfTheirSnakeThenReplan) {
    struct Case {
        const char* bundle;
        std::uint8_t pad_type;
        std::size_t cells;
    };
    // PADW's board is 6 by 6: the 6 by 5 snake covers its top five rows.
    for (const Case c : {Case{"com.madhead.tos", 0, 30}, Case{"jp.gungho.pad", 2, 20}, Case{"jp.gungho.pad", 3, 30}}) {
        SCOPED_TRACE(::testing::Message() << c.bundle << " " << int(c.pad_type));
        watch().clear();
        loop_device().touches.clear();
        loop_device().env.device.change([&](auto& state) { state.front->bundle_identifier = c.bundle; });
        g_game_settings.pad.pad_type = c.pad_type;
        GameBoardInit(GameType::NoGame);
        loop().smoke_planning();
        time().advance(10);
        EXPECT_THAT(shown(), ElementsAre("Smoke planning...", "Board was changed", StartsWith("combo")));
        EXPECT_EQ(distinct_route_points(c.cells + 1), c.cells);
    }
}

TEST_F(ModesTest, TestRouteGoesRoundTheEdgeWithoutReplanning) {
    loop().test_planning();
    time().advance(10);
    EXPECT_THAT(shown(), ElementsAre("Smoke planning..."));
    EXPECT_EQ(distinct_route_points(19), 18u) << "a closed lap of 18 cells";
}

} // namespace
} // namespace qn::test
