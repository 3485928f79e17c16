#pragma once

#include "qn/platform/device.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qn::emulator {

// A device with the screen of one screen class the system knows.
struct DeviceScreen {
    platform::Screen screen;
    std::string model;
};

// Nothing for classes outside 1 to 8.
std::optional<DeviceScreen> device_screen(std::uint8_t screen_class);

} // namespace qn::emulator
