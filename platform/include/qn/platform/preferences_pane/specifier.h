#pragma once

#include "qn/platform/property_list.h"

#include <string>
#include <string_view>

namespace qn::platform::preferences_pane {

// One row of a preference pane, as its row list describes it: the cell
// kind ("cell": "PSGroupCell", "PSTitleValueCell", "PSSwitchCell",
// "PSSegmentCell", "PSButtonCell", "PSLinkCell"), its "label" and the rest
// of its properties ("key", "defaults", "default", "get", "action",
// "validValues", "validTitles").
class PSSpecifier {
public:
    explicit PSSpecifier(plist::Dictionary properties) : properties_(std::move(properties)) {}

    // Null when the row has no such property.
    const plist::Value* property(std::string_view name) const;
    // The property's text; empty when it is missing or no string.
    std::string text(std::string_view name) const;
    std::string cell() const { return text("cell"); }
    std::string label() const { return text("label"); }

private:
    plist::Dictionary properties_;
};

} // namespace qn::platform::preferences_pane
