#pragma once

#include "emulator/device-shell.h"
#include "emulator/finger-events.h"
#include "emulator/settings-app.h"
#include "qn/struct/basic-types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn::emulator {

// One action of a person's script, one a line:
//   wait S                   S seconds pass
//   tap X Y                  a tap at a point
//   drag X1 Y1 X2 Y2 S       a finger down at the first point, moved to the
//                            second over S seconds, lifted there
//   tap-title TEXT           a tap on the centre of the topmost visible
//                            control or label whose title or text is TEXT
//   frame FILE.png           the screen as shown, written as a PNG
//   key home|volume-up|volume-down
//                            a hardware button pressed and released
//   three-finger X Y         three fingers side by side around a point,
//                            down and lifted as a tap
//   activator                the user's gesture for the assistant, through
//                            the gesture-dispatch library
//   activator-abort          that gesture given up
//   launch BUNDLE-ID         an app started unless it runs, and in front
//   kill                     the front app ended
//   settings                 the Settings app opened on the system's pane
//   back                     the pane left, the app before it in front again
// Points are in screen points; words are separated by blanks; blank lines
// and lines starting with # are skipped.
struct ScriptAction {
    enum class Kind {
        wait, tap, drag, tap_title, frame, key, three_finger, activator, activator_abort, launch, kill, settings, back
    };
    Kind kind = Kind::wait;
    HardwareButton button = HardwareButton::home;
    int line = 0;
    double seconds = 0;
    Point from;
    Point to;
    // The title of tap-title, the file of frame, the app of launch.
    std::string text;
};

// Empty on success, else what is wrong and on which line.
std::string parse_script(const std::string& text, std::vector<ScriptAction>& actions);

// Does what the actions say on the device, through the platform's HID
// event system as a finger would. `pass` lets the given seconds go by
// while the rest of the system runs.
class ScriptRunner {
public:
    // A tap holds the finger down this long.
    static constexpr double kTapSeconds = 0.05;
    // A drag moves the finger this often.
    static constexpr double kDragStepSeconds = 1.0 / 60;
    // The fingers of a three-finger touch, this far apart in points.
    static constexpr double kFingerSpacing = 40;

    ScriptRunner(DeviceShell& shell, std::function<void(double seconds)> pass);
    ~ScriptRunner();

    // Empty once every action is done, else why the script stopped, naming
    // the line.
    std::string run(const std::vector<ScriptAction>& actions);
    std::string run(const ScriptAction& action);

private:
    void finger(FingerPhase phase, const Point& point);
    void tap(const Point& point);
    void three_finger_tap(const Point& point);
    std::string open_settings(int line);
    void leave_settings();

    DeviceShell& shell_;
    std::function<void(double)> pass_;
    std::unique_ptr<SettingsApp> settings_;
    // The app in front when the Settings app opened.
    std::string before_settings_;
};

} // namespace qn::emulator
