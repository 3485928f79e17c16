/*
 * Looks up a row's properties by name: property gives a pointer into the row's own map, or null
 * when the name is absent, and text gives a string property's text, or an empty string for a
 * missing or non-string property.
 */
#include "qn/platform/preferences_pane/specifier.h"

namespace qn::platform::preferences_pane {

const plist::Value* PSSpecifier::property(std::string_view name) const {
    const auto found = properties_.find(std::string(name));
    return found == properties_.end() ? nullptr : &found->second;
}

std::string PSSpecifier::text(std::string_view name) const {
    const plist::Value* value = property(name);
    const auto* string = value ? value->get_if<std::string>() : nullptr;
    return string ? *string : std::string();
}

} // namespace qn::platform::preferences_pane
