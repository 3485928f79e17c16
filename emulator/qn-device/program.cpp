// The program qn-device runs once its launcher has the interruption
// handlers in place: the assistant playing a game on the emulated device,
// from start-up through "Auto" to the last round.
#include "command-line/arguments.h"
#include "command-line/exit-status.h"
#include "command-line/wording.h"
#include "emulator/analytics-recorder.h"
#include "emulator/device-screens.h"
#include "emulator/emulated-device.h"
#include "emulator/qn-device/device-session.h"
#include "emulator/qn-device/device-window.h"
#include "emulator/qn-device/ending-clock.h"
#include "emulator/qn-device/interruption.h"
#include "emulator/qn-device/options.h"
#include "emulator/qn-device/persons-road.h"
#include "emulator/qn-device/run-end.h"
#include "emulator/qn-device/said-problems.h"
#include "emulator/qn-device/script.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_files.h"
#include "qn/platform/host_folder.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"
#include "tweak/runtime/ui-handler.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;

// Far more lines than a person writes.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;

// What is said holds names from outside, a frame's file or the device
// root's: each line with its control bytes shown escaped.
void say(std::string_view text) {
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        std::cout << fundamental::string::control_bytes_escaped(text.substr(0, end)) << '\n';
        text.remove_prefix(end + 1);
    }
    std::cout << fundamental::string::control_bytes_escaped(text) << std::endl;
}

void complain(const std::string& message) {
    command_line::complain("qn-device", message);
}

// A problem with the device's folder, and the way out: another folder.
std::string with_another_root(const std::string& problem) {
    return problem + " (QN_DEVICE_ROOT names another device root)";
}

// Main queue: whether the person asked the run to end. The first time it
// is seen the line that says so comes after what the loop showed before,
// and the loop ends with it: nothing of the loop comes after the line.
bool end_asked(DeviceSession& session) {
    static bool said = false;
    if (!interruption::asked()) return false;
    if (!std::exchange(said, true)) {
        session.poll();
        say("interrupted; ending the loop");
        session.end();
    }
    return true;
}

bool is_pad(GameType game) {
    return game == GameType::PAD || game == GameType::PADW || game == GameType::PAD7x6 || game == GameType::PAD5x4;
}

// A person who asked twice for the end gets it now: the summary so far,
// and the status of the first signal, with the loop still under way and
// the device as it is.
[[noreturn]] void end_at_once(const DeviceSession& session) {
    say(summary_line(session.summary_at_last_poll()));
    std::cerr.flush();
    std::_Exit(interruption::exit_status());
}

// Lets `seconds` pass with the session looked in on; sooner over on Ctrl-C.
std::function<void(double)> passing_time(const RunUntil& run_until, DeviceSession& session) {
    return [run_until, &session](double seconds) {
        run_until(
            [&] {
                session.poll();
                return end_asked(session);
            },
            seconds);
    };
}

// Whether the loop starts within a while of the person's last action: the
// setting screen's buttons act a second after it has closed.
bool loop_starts(const RunUntil& run_until, DeviceSession& session) {
    constexpr double kStartSeconds = 2;
    return run_until(
        [&] {
            session.poll();
            return session.loop_started() || end_asked(session);
        },
        kStartSeconds) && session.loop_started();
}

// The device root, made where missing and locked for the run: two devices
// on one root would install, write and put aside each other's files. Says
// why not in `error`.
std::optional<platform::files::Folder> hold_device_root(std::string& error) {
    const std::filesystem::path root = platform::device_root();
    // Without a root there is none to name instead: that is said as it is.
    if (root.empty()) return platform::device_folder("/", platform::files::Folder::Missing::make, error);
    // Nothing of the device can be set up in a root that is no folder.
    if (std::filesystem::exists(root) && !std::filesystem::is_directory(root)) {
        error = with_another_root("the device root " + root.string() + " is not a folder");
        return std::nullopt;
    }
    if (std::error_code code; !std::filesystem::create_directories(root, code) && code) {
        error = with_another_root("cannot make the device root " + root.string() + ": " + code.message());
        return std::nullopt;
    }
    auto held = platform::device_folder("/", platform::files::Folder::Missing::make, error);
    if (held && !held->lock()) {
        error = "device root in use by another qn-device: " + root.string();
        held.reset();
    }
    if (!held) error = with_another_root(error);
    return held;
}

// Empty on success, else what is wrong with the script file.
std::string read_script(const std::filesystem::path& path, std::vector<ScriptAction>& actions) {
    std::string error;
    const auto text = platform::files::read_regular(path, kMaxScriptBytes, platform::files::Links::Follow, error);
    if (!text) return command_line::cannot_read(error);
    // The screen of the device qn-device starts.
    error = parse_script(*text, device_screen(DeviceConfig{}.screen_class)->screen, actions);
    return error.empty() ? error : path.string() + ": " + error;
}

// The window, when asked for, once it is open; null otherwise. Says why
// not in `error`.
std::unique_ptr<DeviceWindow> open_window(const DeviceOptions& options, DeviceShell& shell, DeviceSession& session,
                                          std::string& error) {
    if (!options.window) return nullptr;
    WindowOptions window;
    window.pixel_exact = options.pixel_exact;
    if (options.session.frames) window.frames = *options.session.frames;
    // A signal closes it as its close button does.
    window.closing = interruption::asked;
    // The session takes in what happened before each frame; the loop plays
    // from its start until the session would be over.
    const auto playing = [&session] { return !session.poll() && session.loop_started(); };
    return DeviceWindow::open(shell, std::move(window), playing, say, error);
}

// How a run ended: its status and, once the session ran, its summary line.
struct Ending {
    int status = command_line::kDone;
    std::string summary{};
};

// The device with the system on it, and the person's part, to the end of
// the loop. Once it returns the overlay's windows are released and the
// device is shut down: everything it says at the end is said.
Ending play(const DeviceOptions& options, const std::vector<ScriptAction>& actions,
            platform::simulated::VirtualTime* time, EndingClock* ending_clock) {
    const auto end_asked_otherwise = [ending_clock] {
        if (ending_clock) ending_clock->end();
    };
    // The built-in road, unless the loop starts without the setting screen or a person plays.
    const bool persons_road = !options.script && !options.direct && !options.window;
    DeviceConfig config;
    config.seed = options.seed;
    config.gesture_dispatch = options.gesture_dispatch;
    config.notification_center = options.notification_center;
    config.admob_fill = options.admob_fill;
    config.vpon_fill = options.vpon_fill;
    config.scenario = options.session.scenario;
    if (is_pad(options.game)) config.pad_board = options.game;
    config.injection = true;
    // Problems the device finds while it installs, or as it shuts down, are
    // said at once; the session says those found meanwhile.
    SaidProblems installing(say);
    const platform::ScopedServices reporting(platform::Services{.system_log = &installing});
    // What the device would report or open, as it happens.
    AnalyticsRecorder analytics([](const std::string& line) { say("analytics: " + line); });
    const platform::analytics::ScopedAnalytics recording(analytics);
    EmulatedDevice device(config);
    if (std::string error; !analytics.make_folder(error)) {
        complain(with_another_root(error));
        return {command_line::kBadInput};
    }
    device.shell.set_url_listener([](const std::string& url) { say("open URL " + url); });

    // The home screen starts with the assistant, then the game.
    bool loaded = false;
    platform::main_queue().run_and_wait([&] { loaded = device.shell.load_into_home_screen(); });
    if (!loaded) {
        complain("the device cannot load the tweak library");
        return {command_line::kBadInput};
    }
    if (!device.shell.launch(options.game)) {
        complain(game_type_to_string(options.game) + " is not installed on the device");
        return {command_line::kBadInput};
    }
    SessionOptions session_options = options.session;
    // Where a person plays, the person answers the alerts.
    session_options.answers_alerts = !options.script && !options.window;
    DeviceSession session(device.shell, std::move(session_options), say);
    std::string error;
    std::unique_ptr<DeviceWindow> window = open_window(options, device.shell, session, error);
    if (options.window && !window) {
        complain(error);
        return {command_line::kBadInput};
    }

    platform::main_queue().run_and_wait([&] { error = session.start(false); });
    if (!error.empty()) {
        complain(error);
        return {session.preferences_stored() ? command_line::kBadInput : command_line::kFoundFault};
    }
    const RunUntil run_until = running_until(time);
    std::function<void(double)> pass = passing_time(run_until, session);
    // In the window time passes with the screen shown.
    if (window) pass = [&window](double seconds) { window->show_for(seconds); };
    // A tap the person is making as they ask for the end does not land.
    ScriptRunner runner(device.shell, std::move(pass), options.session.frames.value_or(std::filesystem::path()),
                        interruption::asked);
    const auto carry_on = [&window] { return (!window || window->is_open()) && !interruption::asked(); };
    std::string script_error;
    std::string source;
    if (!actions.empty()) {
        script_error = runner.run(actions, carry_on);
        if (options.script) source = options.script->string() + ": ";
    } else if (persons_road) {
        script_error = walk_persons_road(runner.device(), carry_on);
    } else if (options.direct && carry_on()) {
        // As on the built-in road, the loop's touches come once the banner no longer takes them.
        wait_out_launch_banner(runner.device());
        if (carry_on()) platform::main_queue().run_and_wait([&] { session.start_auto(); });
    }
    if (!script_error.empty()) {
        // What the loop showed before the line failed is said before it;
        // then the run ends, the loop with it, started or not.
        platform::main_queue().run_and_wait([&] { session.poll(); });
        complain(source + script_error);
        end_asked_otherwise();
        platform::main_queue().run_and_wait([&] { session.end(); });
    }
    // The person's Ctrl-C, once and again.
    const EndAsked end_of_run{[&session] { return end_asked(session); }, interruption::insisted};
    if (window) {
        // The person goes on until the window is closed; a failing line of
        // their script closes it at once. The loop ends before the window
        // goes: nothing of it plays on unseen.
        if (script_error.empty()) window->run(runner);
        end_asked_otherwise();
        platform::main_queue().run_and_wait([&] {
            end_asked(session);
            session.end();
        });
        const std::string frame_rate = window->frame_rate_line();
        window.reset();
        say(frame_rate);
    } else if (session.loop_started() || (script_error.empty() && loop_starts(run_until, session))) {
        // The run ends once the loop it started has stopped or played its
        // pass, or at once after a failing line.
        run_to_end(run_until, session, end_of_run);
    }
    if (!drain_loop(run_until, session, end_of_run) && interruption::insisted()) end_at_once(session);
    // On the main queue, while the device they show on is still there.
    platform::main_queue().run_and_wait([] { UIHandler::instance().release_windows(); });

    const Summary summary = session.summary();
    if (session.output_failed() || runner.output_failed()) return {command_line::kBadInput, summary_line(summary)};
    // Only the built-in road, played to its end, promises the rounds.
    const bool by_person = options.script || options.window || interruption::asked();
    const bool played = script_error.empty() && (by_person || summary.rounds == options.session.rounds);
    return {played && !summary.stuck ? command_line::kDone : command_line::kFoundFault, summary_line(summary)};
}

// Ends the process's main queue as it goes: after everything of the run
// that uses it, before the clock that runs it and before static objects.
struct MainQueueEnd {
    MainQueueEnd() = default;
    ~MainQueueEnd() { platform::end_main_queue(); }
    MainQueueEnd(const MainQueueEnd&) = delete;
    MainQueueEnd& operator=(const MainQueueEnd&) = delete;
};

// The run in the one order of its end: the loop at rest, the overlay's
// windows released on the main queue, the device shut down, the main
// queue stopped, the clock gone; then the summary is said, last.
Ending run(const DeviceOptions& options) {
    std::vector<ScriptAction> actions;
    if (options.script) {
        if (const std::string error = read_script(*options.script, actions); !error.empty()) {
            complain(error);
            return {command_line::kBadInput};
        }
    }
    std::string held_error;
    const auto root = hold_device_root(held_error);
    if (!root) {
        complain(held_error);
        return {command_line::kBadInput};
    }
    std::optional<platform::simulated::Environment> virtual_clock;
    std::optional<EndingClock> real_clock;
    std::optional<platform::ScopedServices> real_clock_installed;
    if (options.fast) {
        virtual_clock.emplace();
    } else {
        // In real time the main queue's sleeps give way to the end asked.
        real_clock.emplace(platform::clock(), interruption::asked);
        real_clock_installed.emplace(platform::Services{.clock = &*real_clock});
    }
    const MainQueueEnd queue_end;
    return play(options, actions, virtual_clock ? &virtual_clock->time : nullptr, real_clock ? &*real_clock : nullptr);
}

} // namespace

extern "C" int qn_device_main(int argc, char** argv) {
    command_line::survive_file_size_limit();
    // OpenCV's own worker threads add nothing to boards this small.
    cv::setNumThreads(0);
    DeviceOptions options;
    bool help = false;
    const std::string error = parse_options(std::vector<std::string>(argv + 1, argv + argc), options, help);
    if (help) {
        std::cout << usage();
        return command_line::finish(command_line::kDone, "qn-device");
    }
    if (!error.empty()) return command_line::refuse_usage("qn-device", error, "the options and the preference keys");
    try {
        const Ending ending = run(options);
        if (ending.summary.empty()) return command_line::finish(ending.status, "qn-device");
        say(ending.summary);
        return command_line::finish(interruption::asked() ? interruption::exit_status() : ending.status, "qn-device");
    } catch (const std::exception& failure) {
        // A device root the device cannot be set up in, or a file of it that is in the way.
        complain(with_another_root(failure.what()));
        return command_line::kBadInput;
    }
}
