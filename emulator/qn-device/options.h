#pragma once

#include "emulator/qn-device/device-session.h"
#include "tweak/model/types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qn::emulator {

struct DeviceOptions {
    GameType game = GameType::TOS;
    bool fast = false;
    std::uint64_t seed = 1;
    // A person's actions to run instead of starting the loop.
    std::optional<std::filesystem::path> script;
    // The loop started without the setting screen, once the game's launch banner has gone.
    bool direct = false;
    // The screen in a desktop window, played by mouse and keys until closed.
    bool window = false;
    // One desktop pixel for each screen pixel, rather than fitted to the desktop.
    bool pixel_exact = false;
    // Whether the device has the gesture-dispatch library.
    bool gesture_dispatch = true;
    // Device settings: the system-wide notification centre, and the share
    // of banner requests each advertising network fills.
    bool notification_center = true;
    double admob_fill = 1;
    double vpon_fill = 1;
    SessionOptions session;
};

// The help text, with the scenarios named.
std::string usage();

// Empty on success, else what is wrong.
std::string parse_options(const std::vector<std::string>& arguments, DeviceOptions& options, bool& help);

} // namespace qn::emulator
