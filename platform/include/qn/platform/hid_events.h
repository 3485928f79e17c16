#pragma once

#include "qn/platform/subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace qn::platform::hid {

// Event-mask bits of a digitizer event.
inline constexpr std::uint32_t kMaskRange = 0x01;
inline constexpr std::uint32_t kMaskTouch = 0x02;
inline constexpr std::uint32_t kMaskPosition = 0x04;
inline constexpr std::uint32_t kMaskIdentity = 0x20;
// With a finger's lift: the touch ends without acting, as a cancelled one.
inline constexpr std::uint32_t kMaskCancel = 0x80;

inline constexpr std::uint32_t kTransducerFinger = 2;

// Integer fields an event may carry besides its own.
inline constexpr std::uint32_t kFieldIsBuiltIn = 4;
inline constexpr std::uint32_t kFieldDigitizerIsDisplayIntegrated = 0xB0019;

struct IntegerField {
    std::uint32_t field = 0;
    std::int64_t value = 0;

    bool operator==(const IntegerField&) const = default;
};

// One finger of a digitizer event. Positions are normalised to the screen:
// 0 to just under 1.
struct FingerEvent {
    std::uint64_t timestamp = 0;
    std::uint32_t index = 0;
    std::uint32_t identity = 0;
    std::uint32_t event_mask = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    double tip_pressure = 0;
    double twist = 0;
    bool range = false;
    bool touch = false;
    std::uint32_t options = 0;
};

// The hand-level digitizer event that carries the fingers.
struct DigitizerEvent {
    std::uint64_t timestamp = 0;
    std::uint32_t transducer_type = 0;
    std::uint32_t index = 0;
    std::uint32_t identity = 0;
    std::uint32_t event_mask = 0;
    std::uint32_t button_mask = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    double tip_pressure = 0;
    double barrel_pressure = 0;
    bool range = false;
    bool touch = false;
    std::uint32_t options = 0;
    std::vector<IntegerField> integer_fields;
    // Absent when the system cannot mark events with a sender.
    std::optional<std::uint64_t> sender_id;
    std::vector<FingerEvent> fingers;
};

// A key of a keyboard-like device: the hardware buttons are keys too.
struct KeyboardEvent {
    std::uint64_t timestamp = 0;
    std::uint32_t usage_page = 0;
    std::uint32_t usage = 0;
    bool down = false;
    std::uint32_t repeat_count = 0;
};

// Usage pages and usages of the phone's buttons.
inline constexpr std::uint32_t kUsagePageConsumer = 0x0C;
inline constexpr std::uint32_t kUsageMenu = 0x40;
inline constexpr std::uint32_t kUsageVolumeIncrement = 0xE9;
inline constexpr std::uint32_t kUsageVolumeDecrement = 0xEA;

// Event types and fields as a receiver reads them.
inline constexpr std::uint32_t kEventTypeKeyboard = 3;
inline constexpr std::uint32_t kEventTypeDigitizer = 11;
inline constexpr std::uint32_t kFieldKeyboardUsagePage = 0x30000;
inline constexpr std::uint32_t kFieldKeyboardUsage = 0x30001;
inline constexpr std::uint32_t kFieldKeyboardDown = 0x30002;
inline constexpr std::uint32_t kFieldKeyboardRepeat = 0x30003;
inline constexpr std::uint32_t kFieldDigitizerEventMask = 0xB0007;

// An event as the event system hands it to a receiver: its type, its
// integer fields (0 for a field it lacks) and its child events.
class Event {
public:
    explicit Event(KeyboardEvent keyboard) : event_(keyboard) {}
    explicit Event(DigitizerEvent digitizer) : event_(std::move(digitizer)) {}

    std::uint32_t type() const;
    std::int64_t integer_value(std::uint32_t field) const;
    // The fingers of a digitizer event; null for an event without children.
    const std::vector<FingerEvent>* children() const;

private:
    std::variant<KeyboardEvent, DigitizerEvent> event_;
};

// Called on the main queue for every event of the device.
using EventCallback = std::function<void(const Event& event)>;

// The device's HID event system, as a client of it sees it: the front-most
// application receives a dispatched event as real touch input, and a
// registered callback receives every event, the dispatched ones included.
class EventSystem {
public:
    virtual ~EventSystem() = default;

    // Whether events can be marked with the sender that made them.
    virtual bool can_set_sender_id() = 0;
    // False when there is no event system to hand the event to.
    virtual bool dispatch(const DigitizerEvent& event) = 0;
    virtual std::unique_ptr<Subscription> register_event_callback(EventCallback callback) = 0;
};

} // namespace qn::platform::hid
