#pragma once

#include "emulator/device-shell.h"
#include "emulator/finger-events.h"
#include "qn/struct/basic-types.h"

#include <opencv2/core/mat.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qn::emulator {

// The screen as shown, the windows' latest changes drawn: taken on the main
// queue.
cv::Mat screen_as_shown(DeviceShell& shell);

// What a person does to the device, as fingers, buttons and the
// gesture-dispatch library do it: touches go through the platform's HID
// event system. A script and the device window both act through these.
// `pass` lets the given seconds go by while the rest of the system runs.
class DeviceActions {
public:
    // A tap holds the finger down this long; so does a button press.
    static constexpr double kTapSeconds = 0.05;
    // A drag moves the finger this often.
    static constexpr double kDragStepSeconds = 1.0 / 60;
    // A person waiting for something to show looks this often.
    static constexpr double kLookSeconds = 0.05;
    // The fingers of a three-finger touch, this far apart in points.
    static constexpr double kFingerSpacing = 40;

    // `stopped`, when given, says whether the person has stopped acting: a
    // tap under way then leaves the glass as a cancelled touch, no tap.
    DeviceActions(DeviceShell& shell, std::function<void(double seconds)> pass, std::function<bool()> stopped = {});

    DeviceShell& shell() { return shell_; }
    void pass(double seconds) { pass_(seconds); }

    // Points are in screen points.
    void finger(FingerPhase phase, const Point& point);
    void tap(const Point& point);
    // Down at the first point, through the others in turn, lifted at the last.
    void drag(const std::vector<Point>& path, double seconds);
    // Taps the topmost visible control or label reading `title`, unless none
    // shows; says whether the touch reached it, or whatever is over it took it.
    enum class TitleTap { reached, not_shown, not_reached };
    TitleTap tap_title(const std::string& title);
    // Lets time pass until a visible control or label reads `title`, at
    // most `seconds`; whether one does.
    bool wait_for_title(const std::string& title, double seconds);
    void press(HardwareButton button);
    // Three fingers side by side around the point, down and lifted as a tap.
    void three_finger_tap(const Point& point);
    // The user's gesture for the assistant, or that gesture given up; false
    // when the device has no gesture-dispatch library.
    bool gesture(bool given_up = false);

    // The screen as shown, as a PNG file; false, saying why in `error`,
    // when it could not be written.
    bool write_frame(const std::filesystem::path& path, std::string& error);

private:
    // The topmost visible control or label reading `title`, as drawn now:
    // its centre, and whether a touch there reaches it.
    struct TitleSeen {
        Point centre;
        bool reachable = false;
    };
    std::optional<TitleSeen> find_title(const std::string& title);

    DeviceShell& shell_;
    std::function<void(double)> pass_;
    std::function<bool()> stopped_;
};

} // namespace qn::emulator
