/*
 * Reads a script's text into ScriptAction values and does them on the device. parse_script checks
 * each line's word count, numbers and ranges as it reads, and returns the first bad line's
 * message. ScriptRunner::run then does the actions in order through DeviceActions and DeviceShell,
 * stopping at the first that fails. The runner holds the Settings app's objects in settings_ from
 * a settings action until a back, a kill of that app or the runner's end. It also remembers which
 * app was in front, so it can bring that app back afterwards.
 */
#include "emulator/qn-device/script.h"

#include "command-line/comment.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace qn::emulator {
namespace {

// Splits on any run of blanks, so no word is ever empty, and a line of blanks gives none.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The rest of the line after its first word, without the blanks around it.
std::string rest_after_first_word(const std::string& line) {
    // Example: "  tap-title  Sign In \r" gives "Sign In". A line of one word, or of blanks only,
    // gives an empty string, since no gap is found.
    const std::size_t start = line.find_first_not_of(" \t");
    const std::size_t gap = line.find_first_of(" \t", start);
    if (gap == std::string::npos) return {};
    const std::size_t first = line.find_first_not_of(" \t", gap);
    const std::size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// The whole word must parse: "3s" stops before its end and is refused, and "inf" or "nan" parse
// but are refused as not finite.
std::optional<double> number(const std::string& word) {
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The numbers after the action's name; false when any is missing or no number.
bool numbers(const std::vector<std::string>& words, std::size_t count, std::vector<double>& values) {
    // Exactly `count` words must follow the name, so extra words are refused too; the values are
    // appended to `values`.
    if (words.size() != count + 1) return false;
    for (std::size_t i = 1; i <= count; ++i) {
        const auto value = number(words[i]);
        if (!value) return false;
        values.push_back(*value);
    }
    return true;
}

// Points off the screen and times no person waits are refused as read,
// before any arithmetic on them.
constexpr double kLongestSeconds = 3600;
// How long wait-for waits unless told.
constexpr double kWaitForSeconds = 30;

std::string number_text(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// What is out of range among the first `coordinates` values, x and y of
// points in turn, which lie on the screen (its far edges off it), and the
// values after them, each seconds; empty when all fit.
std::string out_of_range(const std::vector<double>& values, std::size_t coordinates, const platform::Screen& screen) {
    // Steps by pairs: with coordinates 4, the points are values 0,1 and 2,3. On a 320 x 480
    // screen, x 319.5 fits and x 320 does not.
    for (std::size_t i = 0; i + 1 < coordinates; i += 2) {
        const double x = values[i];
        const double y = values[i + 1];
        if (x < 0 || x >= screen.width || y < 0 || y >= screen.height) {
            return "the point " + number_text(x) + "," + number_text(y) + " lies off the " +
                   number_text(screen.width) + " x " + number_text(screen.height) + " screen";
        }
    }
    // Both ends are allowed: 0 and 3600 seconds fit, and 3600.5 does not.
    for (std::size_t i = coordinates; i < values.size(); ++i) {
        if (values[i] < 0 || values[i] > kLongestSeconds) {
            return "seconds lie outside 0 to " + std::to_string(static_cast<int>(kLongestSeconds));
        }
    }
    return {};
}

std::optional<HardwareButton> button_named(const std::string& name) {
    if (name == "home") return HardwareButton::home;
    if (name == "volume-up") return HardwareButton::volume_up;
    if (name == "volume-down") return HardwareButton::volume_down;
    return std::nullopt;
}

// The actions named by one word alone.
std::optional<ScriptAction::Kind> bare_action(const std::string& name) {
    using Kind = ScriptAction::Kind;
    if (name == "activator") return Kind::activator;
    if (name == "activator-abort") return Kind::activator_abort;
    if (name == "kill") return Kind::kill;
    if (name == "settings") return Kind::settings;
    if (name == "back") return Kind::back;
    return std::nullopt;
}

std::string at_line(int line, const std::string& message) {
    return "line " + std::to_string(line) + ": " + message;
}

// The bundle identifiers of the apps on the device, for a person who named another.
std::string installed_apps(const DeviceShell& shell) {
    std::string names;
    // The identifiers are joined with ", ", and the result is empty when no app is installed.
    for (const InstalledApp& app : shell.apps()) names += (names.empty() ? "" : ", ") + app.bundle_identifier;
    return names;
}

} // namespace

// Actions are appended to `actions` in line order. On the first bad line it returns that line's
// message at once, and the actions of earlier lines stay appended.
std::string parse_script(const std::string& text, const platform::Screen& screen, std::vector<ScriptAction>& actions) {
    std::istringstream in(text);
    int line_number = 0;
    for (std::string read; std::getline(in, read);) {
        ++line_number;
        // The comment is cut before splitting, so a # word and everything after it never reach the
        // checks.
        const std::string line(command_line::without_comment(read));
        const std::vector<std::string> words = words_of(line);
        if (words.empty()) continue;
        ScriptAction action;
        // The line number travels with the action, so ScriptRunner::run can name it when the
        // action fails.
        action.line = line_number;
        const std::string& name = words.front();
        std::vector<double> values;
        if (name == "wait") {
            if (!numbers(words, 1, values)) return at_line(line_number, "wait needs seconds");
            if (auto wrong = out_of_range(values, 0, screen); !wrong.empty()) return at_line(line_number, wrong);
            action.kind = ScriptAction::Kind::wait;
            action.seconds = values[0];
        } else if (name == "tap") {
            if (!numbers(words, 2, values)) return at_line(line_number, "tap needs X Y");
            if (auto wrong = out_of_range(values, 2, screen); !wrong.empty()) return at_line(line_number, wrong);
            action.kind = ScriptAction::Kind::tap;
            action.from = Point(values[0], values[1]);
        } else if (name == "drag") {
            // A drag has pairs of coordinates and one seconds value, so the words after the name
            // are odd in number and at least five. Example: "drag 0 0 10 10 20 20 2" gives count
            // 7, and its first 6 values are checked as points. From is 0,0, via holds 10,10, to is
            // 20,20 and seconds is 2.
            const std::size_t count = words.size() - 1;
            if (count < 5 || count % 2 == 0 || !numbers(words, count, values))
                return at_line(line_number, "drag needs X1 Y1 X2 Y2 S");
            if (auto wrong = out_of_range(values, count - 1, screen); !wrong.empty()) return at_line(line_number, wrong);
            action.kind = ScriptAction::Kind::drag;
            action.from = Point(values[0], values[1]);
            // The loop stops before the last pair and the seconds, which become `to` and the
            // duration.
            for (std::size_t i = 2; i + 3 < count; i += 2) action.via.emplace_back(values[i], values[i + 1]);
            action.to = Point(values[count - 3], values[count - 2]);
            action.seconds = values.back();
        } else if (name == "tap-title") {
            action.kind = ScriptAction::Kind::tap_title;
            action.text = rest_after_first_word(line);
            if (action.text.empty()) return at_line(line_number, "tap-title needs a title");
        } else if (name == "wait-for") {
            action.kind = ScriptAction::Kind::wait_for;
            action.text = rest_after_first_word(line);
            action.seconds = kWaitForSeconds;
            // A last word that parses as a number is the timeout. "wait-for Loading done 5" waits
            // 5 s for "Loading done", and "wait-for Retry 2x" waits 30 s for "Retry 2x". "wait-for
            // 5" waits 30 s for a title of "5".
            const std::size_t gap = action.text.find_last_of(" \t");
            if (const auto seconds = gap == std::string::npos ? std::nullopt : number(action.text.substr(gap + 1))) {
                // With no coordinates, the one value is checked as seconds only.
                if (auto wrong = out_of_range({*seconds}, 0, screen); !wrong.empty()) return at_line(line_number, wrong);
                action.seconds = *seconds;
                // Trims the blanks before that last word off the title.
                action.text = action.text.substr(0, action.text.find_last_not_of(" \t", gap) + 1);
            }
            if (action.text.empty()) return at_line(line_number, "wait-for needs a title");
        } else if (name == "frame") {
            // The file is a single word, so its name can hold no blanks.
            if (words.size() != 2 || !words[1].ends_with(".png")) return at_line(line_number, "frame needs FILE.png");
            action.kind = ScriptAction::Kind::frame;
            action.text = words[1];
        } else if (const auto bare = bare_action(name)) {
            if (words.size() != 1) return at_line(line_number, name + " takes nothing more");
            action.kind = *bare;
        } else if (name == "launch") {
            if (words.size() != 2) return at_line(line_number, "launch needs a bundle identifier");
            action.kind = ScriptAction::Kind::launch;
            action.text = words[1];
        } else if (name == "key") {
            const auto button = words.size() == 2 ? button_named(words[1]) : std::nullopt;
            if (!button) return at_line(line_number, "key needs home, volume-up or volume-down");
            action.kind = ScriptAction::Kind::key;
            action.button = *button;
        } else if (name == "three-finger") {
            if (!numbers(words, 2, values)) return at_line(line_number, "three-finger needs X Y");
            if (auto wrong = out_of_range(values, 2, screen); !wrong.empty()) return at_line(line_number, wrong);
            action.kind = ScriptAction::Kind::three_finger;
            action.from = Point(values[0], values[1]);
        } else {
            return at_line(line_number, "unknown action \"" + name + "\"");
        }
        actions.push_back(std::move(action));
    }
    return {};
}

ScriptRunner::ScriptRunner(DeviceShell& shell, std::function<void(double)> pass, std::filesystem::path frames,
                           std::function<bool()> stopped)
    : device_(shell, std::move(pass), std::move(stopped)), frames_(std::move(frames)) {}

// If a script ends without back, the Settings app's objects are still torn down inside its
// services, and the app that was in front before is brought back.
ScriptRunner::~ScriptRunner() {
    if (settings_) leave_settings();
}

// An empty carry_on never stops the run. It is asked both before and after each action, and the
// second ask lets an action ended early by the stop be dropped without reporting its error.
std::string ScriptRunner::run(const std::vector<ScriptAction>& actions, const std::function<bool()>& carry_on) {
    for (const ScriptAction& action : actions) {
        if (carry_on && !carry_on()) break;
        std::string error = run(action);
        // A line the end of the run cut short (a wait-for) did not fail.
        if (carry_on && !carry_on()) break;
        if (!error.empty()) return at_line(action.line, error);
    }
    return {};
}

std::string ScriptRunner::run(const ScriptAction& action) {
    DeviceShell& shell = device_.shell();
    switch (action.kind) {
    case ScriptAction::Kind::wait: device_.pass(action.seconds); break;
    case ScriptAction::Kind::tap: device_.tap(action.from); break;
    case ScriptAction::Kind::drag: {
        std::vector<Point> path{action.from};
        path.insert(path.end(), action.via.begin(), action.via.end());
        path.push_back(action.to);
        device_.drag(path, action.seconds);
        break;
    }
    case ScriptAction::Kind::tap_title:
        // Of the three outcomes only reached lets the script go on; the other two fail, naming the
        // title.
        switch (device_.tap_title(action.text)) {
        case DeviceActions::TitleTap::reached: break;
        case DeviceActions::TitleTap::not_shown: return "nothing titled \"" + action.text + "\" on the screen";
        case DeviceActions::TitleTap::not_reached: return "the tap on \"" + action.text + "\" did not reach it";
        }
        break;
    case ScriptAction::Kind::wait_for:
        if (!device_.wait_for_title(action.text, action.seconds)) {
            std::ostringstream seconds;
            seconds << action.seconds;
            return "nothing titled \"" + action.text + "\" came on the screen within " + seconds.str() + " s";
        }
        break;
    case ScriptAction::Kind::key: device_.press(action.button); break;
    case ScriptAction::Kind::three_finger: device_.three_finger_tap(action.from); break;
    case ScriptAction::Kind::frame:
        // The file is joined to frames_ with std::filesystem's /, so an absolute file replaces the
        // folder, and an empty frames_ leaves the file relative to the current folder.
        // output_failed_ lets a caller tell a failed write from other errors.
        if (std::string error; !device_.write_frame(frames_ / action.text, error)) {
            output_failed_ = true;
            return "cannot write " + error;
        }
        break;
    case ScriptAction::Kind::activator:
    case ScriptAction::Kind::activator_abort:
        // The same call serves both actions; the flag says whether the gesture is given up.
        if (!device_.gesture(action.kind == ScriptAction::Kind::activator_abort)) {
            return "the device has no gesture-dispatch library";
        }
        break;
    case ScriptAction::Kind::launch:
        if (!shell.launch(action.text)) {
            return action.text + " is not installed; installed are " + installed_apps(shell);
        }
        break;
    case ScriptAction::Kind::kill: {
        // When the front app is the Settings app this runner opened, its objects are torn down
        // first, while its process still runs. The pid read before that is the one signalled.
        const auto front = shell.front_application();
        if (!front) return "no app in front";
        if (settings_ && front->bundle_identifier == SettingsApp::kBundleIdentifier) leave_settings();
        shell.signal(front->pid, platform::ProcessSignal::kill);
        break;
    }
    case ScriptAction::Kind::settings:
        // Its result is this action's result, so no break follows.
        return open_settings();
    case ScriptAction::Kind::back:
        if (!settings_) return "the Settings app is not open";
        leave_settings();
        break;
    }
    return {};
}

std::string ScriptRunner::open_settings() {
    // A second settings action while the app is open does nothing and succeeds.
    if (settings_) return {};
    DeviceShell& shell = device_.shell();
    const auto front = shell.front_application();
    // Empty when no app is in front, which leave_settings takes as a sign to go home.
    before_settings_ = front ? front->bundle_identifier : std::string();
    shell.launch(SettingsApp::kBundleIdentifier);
    const int pid = shell.pid_of(SettingsApp::kBundleIdentifier);
    bool opened = false;
    // The SettingsApp is built on the main queue with the services of the Settings process in
    // scope. settings_ is kept even when open_pane fails, so back, kill or the destructor still
    // tear it down.
    platform::main_queue().run_and_wait([&] {
        const platform::ScopedServices inside(shell.services_of(pid));
        settings_ = std::make_unique<SettingsApp>(shell.window_server(pid));
        opened = settings_->open_pane();
    });
    return opened ? std::string() : "the Settings app has no pane of the system";
}

void ScriptRunner::leave_settings() {
    DeviceShell& shell = device_.shell();
    const int pid = shell.pid_of(SettingsApp::kBundleIdentifier);
    // Torn down the way it was built, on the main queue inside the Settings process's services,
    // before another app comes to the front.
    platform::main_queue().run_and_wait([&] {
        const platform::ScopedServices inside(shell.services_of(pid));
        settings_.reset();
    });
    if (before_settings_.empty()) {
        shell.go_home();
    } else {
        shell.launch(before_settings_);
    }
}

} // namespace qn::emulator
