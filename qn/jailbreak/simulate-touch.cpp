#include "qn/jailbreak/simulate-touch.h"

#include "qn/fundamental/debug.h"
#include "qn/jailbreak/system.h"
#include "qn/platform/clock.h"
#include "qn/platform/graphics_services.h"
#include "qn/platform/hid_events.h"
#include "qn/platform/services.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>

namespace qn::jailbreak {
namespace {

namespace hid = platform::hid;

// Every supported system injects through the HID event system.
constexpr int OSLevel = 5;
// No device type is ever detected.
constexpr int DeviceType = 0;

// Read once; a later change of screen mode is not seen.
struct ScreenParameters {
    double width = 320;
    double height = 480;
    double max_x = 0;
    double max_y = 0;
    double scale = 1;
    double orientation = 0;
    int mode = 0;
};

ScreenParameters ScreenParameter;
std::once_flag initialized;
// The finger as the last sent event left it: 1 down, 0 up.
std::atomic<int> previous_type{SimulateTouch::lifted};

void log_lookup(const char* name, bool found, const void* provider) {
    fundamental::Debug::instance().message(3, "dlset %s = %p", name, found ? provider : nullptr);
}

void read_screen_parameters() {
    auto& debug = fundamental::Debug::instance();
    debug.message(3, "qnservice detect os level : %d", OSLevel);
    debug.message(3, "init graphicsservices");

    auto& graphics = platform::graphics_services();
    const auto size = graphics.main_screen_size();
    log_lookup("GSMainScreenSize", size.has_value(), &graphics);
    const auto scale = graphics.main_screen_scale_factor();
    log_lookup("GSMainScreenScaleFactor", scale.has_value(), &graphics);
    const auto orientation = graphics.main_screen_orientation();
    log_lookup("GSMainScreenOrientation", orientation.has_value(), &graphics);
    auto& events = platform::hid_event_system();
    log_lookup("IOHIDEventSetSenderID", events.can_set_sender_id(), &events);

    auto& screen = ScreenParameter;
    if (scale) screen.scale = *scale;
    if (size) {
        screen.width = size->width / screen.scale;
        screen.height = size->height / screen.scale;
    }
    if (orientation) screen.orientation = *orientation;
    screen.max_x = screen.width - 1;
    screen.max_y = screen.height - 1;
    screen.mode = DeviceType == 0 ? 1 : (screen.orientation != 0 ? 2 : 0);
}

// Safe from any thread: the first tap may come from a work queue.
void initialize() {
    std::call_once(initialized, read_screen_parameters);
}

// Not above 0 (NaN included) becomes 0.
float clamp(float value, double max) {
    const double clamped = std::min<double>(value, max);
    return static_cast<float>(clamped > 0 ? clamped : 0);
}

struct Phase {
    std::uint32_t parent_mask;
    std::uint32_t finger_mask;
};

std::optional<Phase> phase_of(int type, int previous) {
    constexpr auto range_touch = hid::kMaskRange | hid::kMaskTouch;
    if (type == SimulateTouch::touching && previous == SimulateTouch::lifted)
        return Phase{range_touch | hid::kMaskIdentity, range_touch};
    if (type == SimulateTouch::touching && previous == SimulateTouch::touching)
        return Phase{hid::kMaskPosition, hid::kMaskPosition};
    if (type == SimulateTouch::lifted && previous == SimulateTouch::touching)
        return Phase{range_touch | hid::kMaskPosition | hid::kMaskIdentity, range_touch};
    return std::nullopt;
}

// The same for the life of the process.
std::uint64_t sender_id() {
    static const std::uint64_t id = static_cast<std::uint64_t>(std::rand());
    return id;
}

hid::DigitizerEvent digitizer_event(const SimulateTouch::touch_event_t& touch, Phase phase) {
    // Both events carry bits 0 to 15 and 32 to 47 of the machine clock.
    const std::uint64_t timestamp = platform::clock().ticks() & 0x0000FFFF0000FFFFull;
    const double nx = touch.x / ScreenParameter.width;
    const double ny = touch.y / ScreenParameter.height;
    const bool down = touch.type == SimulateTouch::touching;

    hid::DigitizerEvent hand;
    hand.timestamp = timestamp;
    hand.transducer_type = hid::kTransducerFinger;
    hand.index = 0x400000;
    hand.identity = 1;
    hand.event_mask = phase.parent_mask;
    hand.x = nx;
    hand.y = ny;
    hand.integer_fields = {{hid::kFieldIsBuiltIn, 1}, {hid::kFieldDigitizerIsDisplayIntegrated, 1}};
    if (platform::hid_event_system().can_set_sender_id()) hand.sender_id = sender_id();

    hid::FingerEvent finger;
    finger.timestamp = timestamp;
    finger.index = 3;
    finger.identity = 2;
    finger.event_mask = phase.finger_mask;
    finger.x = nx;
    finger.y = ny;
    finger.range = down;
    finger.touch = down;
    hand.fingers.push_back(finger);
    return hand;
}

} // namespace

bool SimulateTouch::simulate(touch_event_t event) {
    try {
        initialize();
        System::instance().keep_awake();
        event.x = clamp(event.x, ScreenParameter.max_x);
        event.y = clamp(event.y, ScreenParameter.max_y);
        fundamental::Debug::instance().message(3, "ready_touch_event_iohid (%.1f / %.1f) - %d", event.x, event.y,
                                               static_cast<int>(event.type));

        const auto phase = phase_of(event.type, previous_type.load());
        if (!phase) return false;
        const bool dispatched = platform::hid_event_system().dispatch(digitizer_event(event, *phase));
        previous_type.store(event.type);
        return dispatched;
    } catch (const std::exception& error) {
        fundamental::Debug::instance().exception(error);
        return false;
    }
}

} // namespace qn::jailbreak
