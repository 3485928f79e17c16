#pragma once

// A person acting on the emulated device while the system runs, on
// virtual time. For test programs that define QN_DEVICE_SCRIPTS, the
// folder of the device tests' own scripts.
#include "tests/device/session_fixture.h"

#include "emulator/qn-device/script.h"
#include "tweak/interface/pages/setting-pages.h"
#include "tweak/runtime/qnvarnholt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {

// A script of the device tests' own.
inline std::string device_script(const std::string& name) {
    std::ifstream in(std::string(QN_DEVICE_SCRIPTS) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The setting screen's Planning Mode switch.
constexpr const char* kPlanningModeSwitch = "tap 316 391\n";
// Seven taps on the page indicator, each page slid into view: the Function page.
inline std::string to_function_page() {
    std::string taps;
    for (int page = 1; page <= 7; ++page) taps += "tap 303 475\nwait 0.5\n";
    return taps;
}

class PersonTest : public EndToEndTest {
protected:
    static void SetUpTestSuite() {
        EndToEndTest::SetUpTestSuite();
        // As the library does when it loads.
        registerSettingPages();
    }

    // A screen left up would keep the loop's state from the next test.
    void TearDown() override {
        UIHandler::instance().deactivate();
        EndToEndTest::TearDown();
    }

    // TOS in front, the library in the home screen listening to the gesture;
    // the person starts the loop unless `start_loop`.
    void start_tos(bool start_loop = false, SessionOptions options = {}) {
        start(GameType::TOS, std::move(options), start_loop);
        virtual_time().advance(0);
        QNVarnholt::load();
    }

    // The person's actions, one a line, the session watching meanwhile:
    // empty once done, else why they stopped, naming the line. `stopped` as
    // for the device's actions.
    std::string try_to_act(const std::string& script, std::function<bool()> stopped = {}) {
        std::vector<ScriptAction> actions;
        const std::string wrong = parse_script(script, shell().screen(), actions);
        if (!wrong.empty()) return wrong;
        ScriptRunner runner(
            shell(), [this](double seconds) { keep_running_until([] { return false; }, seconds); }, {},
            std::move(stopped));
        return runner.run(actions);
    }
    void act(const std::string& script, std::function<bool()> stopped = {}) {
        ASSERT_EQ(try_to_act(script, std::move(stopped)), "") << script;
    }

    // Runs the device, the session watching, until `done` holds or `seconds`
    // have passed, whether or not the session would be over.
    bool keep_running_until(const std::function<bool()>& done, double seconds) {
        return virtual_time().run_until(
            [&] {
                session->poll();
                return done();
            },
            seconds);
    }

    bool run_until_tip(const std::string& text) {
        const std::size_t from = shown().size();
        return keep_running_until([&] { return find_tip(text, from).has_value(); }, 60);
    }
};

} // namespace qn::test
