#pragma once

#include "emulator/device-shell.h"
#include "emulator/qn-device/device-actions.h"
#include "emulator/settings-app.h"
#include "qn/platform/device.h"
#include "qn/struct/basic-types.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn::emulator {

// One action of a person's script, one a line:
//   wait S                   S seconds pass
//   tap X Y                  a tap at a point
//   drag X1 Y1 X2 Y2 [X Y ...] S
//                            a finger down at the first point, moved
//                            straight to each further point in turn over S
//                            seconds in all, lifted at the last
//   tap-title TEXT           a tap on the centre of the topmost visible
//                            control or label whose title or text is TEXT
//   wait-for TEXT [S]        time passes until such a control or label
//                            shows, at most S seconds (30 when not given; a
//                            last word that is a number is S)
//   frame FILE.png           the screen as shown, written as a PNG (a
//                            relative FILE in the runner's frames folder)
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
// Points are in screen points, on the screen (from 0 to its width and
// height, the far edges off it), and times from 0 to 3600 seconds:
// anything else is refused as read. Words are separated by
// blanks; a # at the start of a line or after a blank starts a comment to
// the end of the line (a # inside a word is part of it); lines left blank
// are skipped.
struct ScriptAction {
    enum class Kind {
        wait, tap, drag, tap_title, wait_for, frame, key, three_finger, activator, activator_abort, launch, kill,
        settings, back
    };
    Kind kind = Kind::wait;
    HardwareButton button = HardwareButton::home;
    int line = 0;
    double seconds = 0;
    Point from{};
    Point to{};
    // The points a drag passes between `from` and `to`.
    std::vector<Point> via{};
    // The title of tap-title and wait-for, the file of frame, the app of launch.
    std::string text{};
};

// Empty on success, else what is wrong and on which line; the points lie
// on `screen`.
std::string parse_script(const std::string& text, const platform::Screen& screen, std::vector<ScriptAction>& actions);

// Does what the actions say on the device, through the device's actions.
class ScriptRunner {
public:
    // A frame action's relative file lies in `frames`, the current folder
    // when empty; `stopped` as for DeviceActions.
    ScriptRunner(DeviceShell& shell, std::function<void(double seconds)> pass, std::filesystem::path frames = {},
                 std::function<bool()> stopped = {});
    ~ScriptRunner();

    // Empty once every action is done, else why the script stopped, naming
    // the line. Between actions it stops, done, once `carry_on` says no;
    // an action it said no during counts as cut short, not failed.
    std::string run(const std::vector<ScriptAction>& actions, const std::function<bool()>& carry_on = {});
    // Empty once the action is done, else why it could not be.
    std::string run(const ScriptAction& action);
    // Whether a frame could not be written.
    bool output_failed() const { return output_failed_; }

    DeviceActions& device() { return device_; }

private:
    std::string open_settings();
    void leave_settings();

    DeviceActions device_;
    const std::filesystem::path frames_;
    std::unique_ptr<SettingsApp> settings_;
    // The app in front when the Settings app opened.
    std::string before_settings_;
    bool output_failed_ = false;
};

} // namespace qn::emulator
