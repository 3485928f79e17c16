#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace qn::platform::hid {

// Event-mask bits of a digitizer event.
inline constexpr std::uint32_t kMaskRange = 0x01;
inline constexpr std::uint32_t kMaskTouch = 0x02;
inline constexpr std::uint32_t kMaskPosition = 0x04;
inline constexpr std::uint32_t kMaskIdentity = 0x20;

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

// The device's HID event system, as a client of it sees it: the front-most
// application receives a dispatched event as real touch input.
class EventSystem {
public:
    virtual ~EventSystem() = default;

    // Whether events can be marked with the sender that made them.
    virtual bool can_set_sender_id() = 0;
    // False when there is no event system to hand the event to.
    virtual bool dispatch(const DigitizerEvent& event) = 0;
};

} // namespace qn::platform::hid
