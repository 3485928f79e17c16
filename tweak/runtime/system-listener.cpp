#include "tweak/runtime/system-listener.h"

#include "qn/core/device.h"
#include "qn/fundamental/debug.h"
#include "qn/platform/exception.h"
#include "qn/platform/hid_events.h"
#include "qn/platform/services.h"

#include <exception>

namespace qn {
namespace {

using fundamental::Debug;
namespace hid = platform::hid;

constexpr std::int64_t kTouchBit = 2;
constexpr std::size_t kTrippleFingers = 3;

void keyboard(SystemListener& listener, const hid::Event& event) {
    const std::int64_t usage = event.integer_value(hid::kFieldKeyboardUsage);
    const std::int64_t down = event.integer_value(hid::kFieldKeyboardDown);
    if (usage == hid::kUsageVolumeIncrement && down == 1) {
        listener.volume_up_signal();
    } else if (usage == hid::kUsageVolumeDecrement && down == 1) {
        listener.volume_down_signal();
    } else if (usage == hid::kUsageMenu && down == 1) {
        listener.home_button_signal();
    }
    Debug::instance().message(3, "keyboard %d %d %d %d", static_cast<int>(event.integer_value(hid::kFieldKeyboardUsagePage)),
                              static_cast<int>(usage), static_cast<int>(down),
                              static_cast<int>(event.integer_value(hid::kFieldKeyboardRepeat)));
}

void digitizer(SystemListener& listener, const hid::Event& event) {
    const auto* fingers = event.children();
    if (!(event.integer_value(hid::kFieldDigitizerEventMask) & kTouchBit) || !fingers) return;
    if (fingers->size() != kTrippleFingers) return;
    Debug::instance().message(3, "handle event tripple finger");
    listener.tripple_finger_signal();
}

} // namespace

SystemListener& SystemListener::instance() {
    static SystemListener listener;
    return listener;
}

SystemListener::SystemListener() {
    Debug::instance().message(1, "%s", "SystemListener");
    if (core::Device::is_os_7_or_later()) {
        subscription_ = platform::hid_event_system().register_event_callback([this](const hid::Event& event) { handle(event); });
    }
}

SystemListener::~SystemListener() {
    Debug::instance().message(1, "%s", "~SystemListener");
    subscription_.reset();
    home_button_signal.disconnect_all_slots();
    tripple_finger_signal.disconnect_all_slots();
    volume_up_signal.disconnect_all_slots();
    volume_down_signal.disconnect_all_slots();
}

void SystemListener::handle(const hid::Event& event) {
    try {
        if (event.type() == hid::kEventTypeKeyboard) keyboard(*this, event);
        if (event.type() == hid::kEventTypeDigitizer) digitizer(*this, event);
    } catch (const std::exception& error) {
        Debug::instance().exception(error);
    }
}

} // namespace qn
