// qn-device: the assistant playing a game on the emulated device, from
// start-up through "Auto" to the last round.
#include "emulator/analytics-recorder.h"
#include "emulator/emulated-device.h"
#include "emulator/qn-device/device-session.h"
#include "emulator/qn-device/device-window.h"
#include "emulator/qn-device/options.h"
#include "emulator/qn-device/script.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"
#include "tools/exit-status.h"
#include "tweak/runtime/ui-handler.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;

void say(const std::string& line) {
    std::cout << line << std::endl;
}

bool is_pad(GameType game) {
    return game == GameType::PAD || game == GameType::PADW || game == GameType::PAD7x6 || game == GameType::PAD5x4;
}

// Runs the session to its end on the virtual clock, which this thread drives.
void run_fast(platform::simulated::VirtualTime& time, DeviceSession& session) {
    while (!session.poll()) time.run_until([&] { return session.poll(); }, 5);
}

// Runs the session to its end in real time, looking in on the main queue.
void run_real_time(DeviceSession& session) {
    for (;;) {
        bool over = false;
        platform::main_queue().run_and_wait([&] { over = session.poll(); });
        if (over) return;
        fundamental::system::sleep(0.02);
    }
}

// Runs the device on the clock in use until `done` holds on the main queue,
// or `seconds` have passed; whether it holds.
bool run_until(platform::simulated::VirtualTime* time, const std::function<bool()>& done, double seconds) {
    if (time) return time->run_until(done, seconds);
    const double end = fundamental::time::absolute_time() + seconds;
    for (;;) {
        bool held = false;
        platform::main_queue().run_and_wait([&] { held = done(); });
        if (held) return true;
        if (fundamental::time::absolute_time() >= end) return false;
        fundamental::system::sleep(0.02);
    }
}

// Lets what the loop has under way come to rest when `finish` is set (its
// last route played), ends the loop, and drains what it posted: nothing of
// it may run on once the program ends, and no job of it may be left asleep
// on the clock.
void come_to_rest(platform::simulated::VirtualTime* time, DeviceSession& session, bool finish) {
    constexpr double kDrainSeconds = 60;
    bool stuck = false;
    platform::main_queue().run_and_wait([&] { stuck = session.summary().stuck; });
    if (finish && !stuck) run_until(time, [&] { return session.at_rest(); }, DeviceSession::kStuckSeconds);
    platform::main_queue().run_and_wait([&] { session.end(); });
    const auto drained = [&] { return session.loop_at_rest(); };
    if (run_until(time, drained, kDrainSeconds)) return;
    // A pass waits for a screen that is still up: the person leaves it.
    platform::main_queue().run_and_wait([] { UIHandler::instance().deactivate(); });
    run_until(time, drained, kDrainSeconds);
}

// Lets `seconds` pass with the session looked in on as in the runs above.
std::function<void(double)> passing_time(platform::simulated::VirtualTime* time, DeviceSession& session) {
    if (time) {
        return [time, &session](double seconds) {
            time->run_until(
                [&] {
                    session.poll();
                    return false;
                },
                seconds);
        };
    }
    return [&session](double seconds) {
        const double end = fundamental::time::absolute_time() + seconds;
        for (;;) {
            platform::main_queue().run_and_wait([&] { session.poll(); });
            const double left = end - fundamental::time::absolute_time();
            if (left <= 0) return;
            fundamental::system::sleep(std::min(left, 0.02));
        }
    };
}

// Empty on success, else what is wrong with the script file.
std::string read_script(const std::filesystem::path& path, std::vector<ScriptAction>& actions) {
    std::ifstream in(path);
    if (!in) return "cannot read the script " + path.string();
    std::stringstream text;
    text << in.rdbuf();
    const std::string error = parse_script(text.str(), actions);
    return error.empty() ? error : path.string() + ": " + error;
}

// What a person does to start "Auto" once the game's launch banner has
// gone: the gesture, then a tap on the setting screen once it is up.
constexpr const char* kPersonsRoad = "wait 3.5\nactivator\nwait 1\ntap-title Auto\n";

// The window, when asked for, once it is open; null otherwise. Says why
// not in `error`.
std::unique_ptr<DeviceWindow> open_window(const DeviceOptions& options, DeviceShell& shell, DeviceSession& session,
                                          std::string& error) {
    if (!options.window) return nullptr;
    WindowOptions window;
    window.pixel_exact = options.pixel_exact;
    if (options.session.frames) window.frames = *options.session.frames;
    // The session takes in what happened before each frame; the loop plays
    // from its start until the session would be over.
    const auto playing = [&session] { return !session.poll() && session.loop_started(); };
    return DeviceWindow::open(shell, std::move(window), playing, say, error);
}

int run(const DeviceOptions& options) {
    std::vector<ScriptAction> actions;
    if (options.script) {
        if (const std::string error = read_script(*options.script, actions); !error.empty()) {
            std::cerr << "qn-device: " << error << "\n";
            return tools::kBadInput;
        }
    } else if (!options.direct && !options.window) {
        parse_script(kPersonsRoad, actions);
    }
    std::optional<platform::simulated::Environment> virtual_clock;
    if (options.fast) virtual_clock.emplace();

    DeviceConfig config;
    config.seed = options.seed;
    config.gesture_dispatch = options.gesture_dispatch;
    config.notification_center = options.notification_center;
    config.admob_fill = options.admob_fill;
    config.vpon_fill = options.vpon_fill;
    config.scenario = options.session.scenario;
    if (is_pad(options.game)) config.pad_board = options.game;
    config.injection = true;
    // What the device would report or open, as it happens.
    AnalyticsRecorder analytics([](const std::string& line) { say("analytics: " + line); });
    const platform::analytics::ScopedAnalytics recording(analytics);
    EmulatedDevice device(config);
    device.shell.set_url_listener([](const std::string& url) { say("open URL " + url); });

    // The home screen starts with the assistant, then the game.
    bool loaded = false;
    platform::main_queue().run_and_wait([&] { loaded = device.shell.load_into_home_screen(); });
    if (!loaded) {
        std::cerr << "qn-device: the device cannot load the tweak library\n";
        return tools::kBadInput;
    }
    if (!device.shell.launch(options.game)) {
        std::cerr << "qn-device: " << game_type_to_string(options.game) << " is not installed on the device\n";
        return tools::kBadInput;
    }
    DeviceSession session(device.shell, options.session, say);
    std::string error;
    const std::unique_ptr<DeviceWindow> window = open_window(options, device.shell, session, error);
    if (options.window && !window) {
        std::cerr << "qn-device: " << error << "\n";
        return tools::kBadInput;
    }

    platform::main_queue().run_and_wait([&] { error = session.start(options.direct); });
    if (!error.empty()) {
        std::cerr << "qn-device: " << error << "\n";
        return tools::kBadInput;
    }
    std::function<void(double)> pass = passing_time(virtual_clock ? &virtual_clock->time : nullptr, session);
    // In the window time passes with the screen shown.
    if (window) pass = [&window](double seconds) { window->show_for(seconds); };
    ScriptRunner runner(device.shell, std::move(pass));
    std::string script_error;
    if (!actions.empty()) {
        script_error = runner.run(actions, [&window] { return !window || window->is_open(); });
        const std::string source = options.script ? options.script->string() + ": " : std::string();
        if (!script_error.empty()) std::cerr << "qn-device: " << source << script_error << "\n";
    }
    platform::simulated::VirtualTime* const time = virtual_clock ? &virtual_clock->time : nullptr;
    if (window) {
        // The person goes on until the window is closed.
        window->run(runner);
    } else {
        // A script's session ends with the script unless its actions started the loop.
        const bool wait_for_loop = script_error.empty() && (!options.script || session.loop_started());
        if (wait_for_loop && time) run_fast(*time, session);
        if (wait_for_loop && !time) run_real_time(session);
    }
    // Closing the window or a failed line ends what is under way at once.
    come_to_rest(time, session, !window && script_error.empty());
    if (window) say(window->frame_rate_line());

    const Summary summary = session.summary();
    say(summary_line(summary));
    const bool played = options.script || options.window || !script_error.empty()
                            ? script_error.empty()
                            : summary.rounds == options.session.rounds;
    return played && !summary.stuck ? tools::kDone : tools::kFoundFault;
}

} // namespace

int main(int argc, char** argv) {
    // OpenCV's own worker threads add nothing to boards this small.
    cv::setNumThreads(0);
    DeviceOptions options;
    bool help = false;
    const std::string error = parse_options(std::vector<std::string>(argv + 1, argv + argc), options, help);
    if (help) {
        std::cout << usage();
        return tools::finish(tools::kDone, "qn-device");
    }
    if (!error.empty()) {
        std::cerr << "qn-device: " << error << "\n\n" << usage();
        return tools::kBadInput;
    }
    return tools::finish(run(options), "qn-device");
}
