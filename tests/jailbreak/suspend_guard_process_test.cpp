/*
 * Runs SuspendGuard and application exit against a forked child that the simulated device reports
 * as the front application. It then checks with waitpid and the /proc stat file what the OS did to
 * that child. The child only pauses, and TearDown kills and reaps it unless a test has already
 * done so.
 */
#include "qn/jailbreak/system.h"

#include "qn/platform/services.h"
#include "qn/platform/virtual/simulated_device.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using qn::jailbreak::SuspendGuard;
using qn::jailbreak::System;

// The process state letter the OS reports for pid ("S" sleeping, "T" stopped).
char os_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    // The command name in parentheses may itself contain ')', so the state letter is taken two
    // characters after the last one. A missing or short line gives '?'.
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

// A real child process stands in for the game; signals go through the
// host's kill(2).
class RealGame : public ::testing::Test {
protected:
    void SetUp() override {
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) ::pause();
        }
        device.change([&](auto& state) { state.front = {{child, "com.madhead.tos.zh", "/var/mobile/x"}}; });
    }
    void TearDown() override {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }

    pid_t child = -1;
    qn::platform::simulated::SimulatedDevice device;
    qn::platform::ScopedServices installed{{.device = &device}};
};

TEST_F(RealGame, GuardStopsTheProcessAndContinuesIt) {
    int status = 0;
    {
        SuspendGuard guard;
        // WUNTRACED lets waitpid report the stop that constructing the guard caused.
        ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
        EXPECT_TRUE(WIFSTOPPED(status));
        EXPECT_EQ(WSTOPSIG(status), SIGSTOP);
        EXPECT_EQ(os_state(child), 'T');
    }
    ASSERT_EQ(::waitpid(child, &status, WCONTINUED), child);
    EXPECT_TRUE(WIFCONTINUED(status));
    EXPECT_NE(os_state(child), 'T');
}

TEST_F(RealGame, ExitKillsIt) {
    System::instance().appliction_exit();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The child is already reaped, so TearDown must not kill it or wait for it again.
    child = -1;
}

} // namespace
