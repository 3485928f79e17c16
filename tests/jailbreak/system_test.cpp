/*
 * Exercises System and SuspendGuard against the simulated environment: which application is in
 * front, which signals reach it, the lock state, orientation, screenshots, keep-awake, and the
 * answers given when device objects fail. Debug logging stays on during each test so that texts()
 * can compare the logged messages.
 */
#include "qn/jailbreak/system.h"

#include "qn/fundamental/debug.h"
#include "qn/platform/virtual/environment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qn::fundamental::Debug;
using qn::jailbreak::SuspendGuard;
using qn::jailbreak::System;
using qn::platform::ProcessSignal;
using Sent = qn::platform::simulated::RecordingProcesses::Sent;
using App = qn::platform::simulated::SimulatedDevice::Application;

const App kGame{412, "com.madhead.tos.zh", "/var/mobile/Containers/Data/Application/0A1B"};
const App kOtherGame{977, "jp.gungho.pad", "/var/mobile/Containers/Data/Application/9F8E"};

class SystemTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::instance().set_enable(true); }
    void TearDown() override { Debug::instance().set_enable(false); }

    void bring_to_front(const std::optional<App>& app) {
        env.device.change([&](auto& state) { state.front = app; });
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        // Each log line has a prefix ending in ": ", and only the text after it is kept.
        for (const auto& line : env.log.lines()) out.push_back(line.substr(line.find(": ") + 2));
        return out;
    }

    qn::platform::simulated::Environment env;
};

TEST_F(SystemTest, FrontApplicationByTheNamesOfItsSystem) {
    // The same front application must be reported under each of these system versions.
    for (const char* version : {"9.3.2", "8.0", "7.1.2"}) {
        env.device.change([&](auto& state) {
            state.system_version = version;
            state.front = kGame;
        });
        EXPECT_EQ(System::instance().application_pid(), 412) << version;
        EXPECT_EQ(System::instance().appliction_name(), kGame.bundle_identifier) << version;
        EXPECT_EQ(System::instance().application_path(), kGame.data_container_path) << version;
    }
}

TEST_F(SystemTest, HomeScreenInFrontMeansNoApplication) {
    bring_to_front(std::nullopt);
    EXPECT_EQ(System::instance().application_pid(), 0);
    EXPECT_EQ(System::instance().appliction_name(), "");
    EXPECT_EQ(System::instance().application_path(), "");
    System::instance().appliction_exit();
    { SuspendGuard guard; }
    // With nothing in front there is no pid, so neither exit nor the guard signals anything.
    EXPECT_TRUE(env.processes.sent().empty());
}

TEST_F(SystemTest, GuardContinuesTheProcessItStoppedAfterASwitch) {
    bring_to_front(kGame);
    {
        SuspendGuard guard;
        bring_to_front(kOtherGame);
    }
    // The guard resumes the pid it stopped, 412, even though 977 is in front when the guard ends.
    EXPECT_EQ(env.processes.sent(), (std::vector<Sent>{{412, ProcessSignal::stop}, {412, ProcessSignal::resume}}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"application suspend 412", "application resume 412"}));
}

TEST_F(SystemTest, ExitKillsTheFrontApplication) {
    bring_to_front(kOtherGame);
    System::instance().appliction_exit();
    // A pid of 0 or -1 sends nothing, so only the kill is recorded.
    System::instance().application_suspend(0);
    System::instance().application_resume(-1);
    EXPECT_EQ(env.processes.sent(), (std::vector<Sent>{{977, ProcessSignal::kill}}));
}

TEST_F(SystemTest, LockStateIsLogged) {
    for (const bool locked : {true, false}) {
        env.device.change([&](auto& state) { state.locked = locked; });
        EXPECT_EQ(System::instance().is_locked(), locked);
        // Every is_locked query logs its answer.
        EXPECT_EQ(texts().back(), std::string("device is locked ") + (locked ? "true" : "false"));
    }
}

TEST_F(SystemTest, OrientationFollowsTheFrontApplication) {
    env.device.change([](auto& state) { state.front_orientation = 3; });
    System::instance().set_same_orientation();
    const auto state = env.device.state();
    // The front application's orientation, 3, is copied into both the status bar orientation and
    // the device orientation.
    EXPECT_EQ(state.status_bar_orientation, 3);
    EXPECT_EQ(state.device_orientation, 3);
    EXPECT_EQ(texts(), (std::vector<std::string>{"set_same_orientation"}));
}

TEST_F(SystemTest, ScreenshotAndKeepAwakeReachTheDevice) {
    // 4 rows by 3 columns of four-channel pixels, all (1, 2, 3, 0). The check below reads the last
    // pixel, at row 3, column 2.
    const cv::Mat screen(4, 3, CV_8UC4, cv::Scalar(1, 2, 3, 0));
    env.device.change([&](auto& state) { state.screen_image = screen; });
    const cv::Mat shot = System::instance().screenshot();
    ASSERT_EQ(shot.size(), screen.size());
    EXPECT_EQ(shot.at<cv::Vec4b>(3, 2), cv::Vec4b(1, 2, 3, 0));
    System::instance().keep_awake();
    EXPECT_EQ(env.device.state().keep_awake_count, 1);
}

TEST_F(SystemTest, FailingDeviceObjectsAreLoggedAndAnsweredNeutrally) {
    bring_to_front(kGame);
    env.device.change([](auto& state) { state.failing = true; });
    // Failing objects answer with false, 0 and empty strings, and no signal goes out.
    EXPECT_FALSE(System::instance().is_locked());
    EXPECT_EQ(System::instance().application_pid(), 0);
    EXPECT_EQ(System::instance().appliction_name(), "");
    EXPECT_EQ(System::instance().application_path(), "");
    System::instance().set_same_orientation();
    { SuspendGuard guard; }
    EXPECT_TRUE(env.processes.sent().empty());
    // One exception line per query, the guard's included.
    const auto lines = texts();
    // Six queries fail: the lock state, pid, name, path, orientation, and the guard.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("simulated device failure") != std::string::npos; }),
              6);
}

} // namespace
