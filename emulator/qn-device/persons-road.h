#pragma once

#include "emulator/qn-device/device-actions.h"

#include <functional>
#include <string>

namespace qn::emulator {

// A person lets the game's launch banner go before anything is to touch the
// game: the banner takes the touches while it is up.
void wait_out_launch_banner(DeviceActions& person);

// What a person does to start "Auto" once the game's launch banner has
// gone: the gesture of the gesture-dispatch library opens the setting
// screen, and a tap on its "Auto" button, in the language the screen shows,
// closes it and starts the loop. Empty once done, else what went wrong.
// Before each step it stops, done, once `carry_on` says no.
std::string walk_persons_road(DeviceActions& person, const std::function<bool()>& carry_on);

} // namespace qn::emulator
