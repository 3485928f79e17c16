// The whole system playing on the emulated device on virtual time: from
// "Auto" through recognition, planning and the replayed touches to the
// game's own count of what each route made.
#include "tests/device/session_fixture.h"
#include "qn/platform/process.h"
#include "qn/platform/services.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/mainloop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qn {
// Test names and messages name the game.
void PrintTo(GameType game, std::ostream* out) {
    *out << game_type_to_string(game);
}
} // namespace qn

namespace {

using namespace qn;
using namespace qn::emulator;
using namespace qn::test;

// The suite is parameterised over the game. PrintTo above puts the game's name into messages.
class FiveRounds : public EndToEndTest, public ::testing::WithParamInterface<GameType> {};

// The game counts at least what the plan said: its first layer exactly,
// the cascades the plan foresaw and those of the runes that came in, on
// boards that close downwards and on those that close upwards.
TEST_P(FiveRounds, EveryRouteMakesWhatItsPlanSaidAndTheLoopEndsAfterTheFifth) {
    start(GetParam());
    // The whole session must end within a limit of 600 on the virtual clock.
    ASSERT_TRUE(run_to_end(600));

    const std::vector<Round>& rounds = session->rounds();
    ASSERT_EQ(rounds.size(), 5u);
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "round " << i + 1 << ", " << rounds[i].combo_line);
        ASSERT_TRUE(rounds[i].turn);
        // Every round must make at least 3 combos.
        EXPECT_GE(rounds[i].turn->combos(), 3);
        // The first layer must match the prediction exactly, while the total may exceed the
        // predicted matches through cascades.
        EXPECT_EQ(rounds[i].turn->first_layer_combos(), predicted_first_layer(rounds[i]));
        EXPECT_GE(rounds[i].turn->combos(), static_cast<int>(predicted_matches(rounds[i]).size()));
    }
    EXPECT_FALSE(session->summary().stuck);

    // Both searches start at first_entry. The fifth round's combo line must come before the only
    // "Not in the game".
    const auto fifth = find_tip(rounds.back().combo_line, first_entry);
    const auto ended = find_tip("Not in the game", first_entry);
    ASSERT_TRUE(fifth && ended);
    EXPECT_LT(*fifth, *ended);
    EXPECT_EQ(count_tips("Not in the game", first_entry), 1);
    // No "Decoding..." appears from the end message on.
    EXPECT_EQ(count_tips("Decoding...", *ended), 0) << "nothing runs after the loop ended";
}

INSTANTIATE_TEST_SUITE_P(Games, FiveRounds, ::testing::Values(GameType::TOS, GameType::PAD, GameType::SANGOPUZZLE, GameType::MASM),
                         [](const ::testing::TestParamInfo<GameType>& game) { return std::string(game_type_to_string(game.param)); });

TEST_F(EndToEndTest, LockingTheDeviceOrLeavingTheGameEndsTheLoopForGood) {
    // Each case pairs a way of leaving the game with a way back to it.
    const struct {
        const char* what;
        std::function<void(DeviceShell&)> leave;
        std::function<void(DeviceShell&)> come_back;
    } cases[] = {
        {"lock", [](DeviceShell& shell) { shell.set_locked(true); },
         [](DeviceShell& shell) { shell.set_locked(false); }},
        {"browser in front", [](DeviceShell& shell) { shell.launch("com.apple.mobilesafari"); },
         [](DeviceShell& shell) { shell.launch(GameType::TOS); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(GameType::TOS);
        // The case acts only after the first round has come to rest.
        ASSERT_TRUE(run_until([this] { return first_round_rested(); }, 120));

        c.leave(shell());
        // left marks the message count at leaving, so the search finds only the end that follows
        // it.
        const std::size_t left = shown().size();
        ASSERT_TRUE(run_until([&] { return find_tip("Not in the game", left).has_value(); }, 30));
        const std::size_t ended = *find_tip("Not in the game", left);
        c.come_back(shell());
        // The predicate is never true, so this just runs the full 60 after the way back.
        run_until([] { return false; }, 60);
        EXPECT_EQ(count_tips("Decoding...", ended), 0);
        EXPECT_EQ(count_tips("Not in the game", ended), 1) << "the ticks stopped";
        // At most two rounds: the one rested and the pass under way when the game was left.
        EXPECT_LE(session->rounds().size(), 2u) << "at most the pass already under way finished";

        // Each case tears down and drops session, device and root, so the next start begins
        // afresh.
        TearDown();
        session.reset();
        device.reset();
        root.reset();
    }
}

TEST_F(EndToEndTest, AGameThatNeverPlaysEndsTheSessionStuck) {
    start(GameType::TOS);
    // The stop signal freezes the game's process, so none of its turns come to rest.
    shell().signal(shell().pid_of("com.madhead.tos"), platform::ProcessSignal::stop);
    // The limit of three times kStuckSeconds leaves room for the session to declare itself stuck.
    ASSERT_TRUE(run_to_end(3 * DeviceSession::kStuckSeconds));

    const Summary summary = session->summary();
    EXPECT_TRUE(summary.stuck);
    // The summary counts no rested rounds, yet rounds() still holds the routes planned and
    // replayed.
    EXPECT_EQ(summary.rounds, 0) << "no replay came to rest";
    EXPECT_FALSE(session->rounds().empty()) << "the loop planned and replayed into the frozen game";
}

TEST_F(EndToEndTest, StoppingTheGameForReplanningFreezesIt) {
    start(GameType::TOS);
    g_game_settings.tos.weathered_runes = true; // replans as the finger reaches the second cell
    FreezeWatch watch(shell());
    {
        // The watch is installed as the processes service only inside these braces.
        platform::ScopedServices installed({.processes = &watch});
        ASSERT_TRUE(run_until([this] { return first_round_rested(); }, 120));
        // Stopping the loop and then advancing 30 s lets any stop it sent be followed by its
        // resume.
        Mainloop::instance().stop();
        virtual_time().advance(30);
    }
    EXPECT_GE(watch.stops, 1);
    // Every stop is paired with a resume.
    EXPECT_EQ(watch.resumes, watch.stops);
    EXPECT_TRUE(watch.frozen) << "stopped from the stop signal until the resume, the board unchanged";
    EXPECT_TRUE(watch.running_again);
}

} // namespace
