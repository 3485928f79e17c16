/*
 * Reads the fields of a HID event that holds either a keyboard or a digitizer event, answering 0
 * for any field the held event does not have.
 */
#include "qn/platform/hid_events.h"

namespace qn::platform::hid {

std::uint32_t Event::type() const {
    return std::holds_alternative<KeyboardEvent>(event_) ? kEventTypeKeyboard : kEventTypeDigitizer;
}

std::int64_t Event::integer_value(std::uint32_t field) const {
    if (const auto* key = std::get_if<KeyboardEvent>(&event_)) {
        switch (field) {
        case kFieldKeyboardUsagePage: return key->usage_page;
        case kFieldKeyboardUsage: return key->usage;
        case kFieldKeyboardDown: return key->down ? 1 : 0;
        case kFieldKeyboardRepeat: return key->repeat_count;
        default: return 0;
        }
    }
    const auto& digitizer = std::get<DigitizerEvent>(event_);
    if (field == kFieldDigitizerEventMask) return digitizer.event_mask;
    // The first extra field with a matching number wins; a field found in neither place gives 0,
    // the same as a stored 0.
    for (const IntegerField& extra : digitizer.integer_fields) {
        if (extra.field == field) return extra.value;
    }
    return 0;
}

// Null for a keyboard event; otherwise it points into this event and is valid only as long as the
// event is.
const std::vector<FingerEvent>* Event::children() const {
    const auto* digitizer = std::get_if<DigitizerEvent>(&event_);
    return digitizer ? &digitizer->fingers : nullptr;
}

} // namespace qn::platform::hid
