#pragma once

#include "qn/platform/ui/segmented_control.h"
#include "qn/platform/ui/view.h"
#include "tweak/interface/layout-group.h"
#include "tweak/interface/switch.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the setting pages build their controls from and bind them with.
namespace setting_pages {

namespace ui = qn::platform::ui;

// The text of a language key in the current language.
std::string text(std::string_view key);
// The rune names of types `first` to 9, as KeyForBallType gives them.
std::vector<std::string> runeNames(std::uint8_t first);

// A stock segmented control added to `page`: a tap on its selected
// segment keeps it. `small` gives its titles the pages' small font.
std::shared_ptr<ui::SegmentedControl> addSegments(ui::View& page, std::vector<std::string> titles,
                                                  const ui::Rect& frame, bool small);

// A group added to `page`, one switch per title, `cols` to a row of cells
// at most `maxHeight` tall; light or plain switches.
std::shared_ptr<QNLayoutGroup> addSwitchGroup(ui::View& page, const ui::Rect& frame, std::string title,
                                              std::uint64_t cols, double maxHeight,
                                              const std::vector<std::string>& titles, bool light);
// The group's switches, in order.
std::vector<std::shared_ptr<QNSwitch>> switchesOf(const QNLayoutGroup& group);
// Switch i shows, or stores into, flags[i].
void showSwitches(const QNLayoutGroup& group, std::span<const bool> flags);
void storeSwitches(const QNLayoutGroup& group, std::span<bool> flags);

// A stored index shown as the selection (none when out of range).
template <typename Field>
void showIndex(ui::SegmentedControl& control, Field field) {
    control.set_selected_index(static_cast<int>(field));
}

// The selection stored as the field's value. A control showing none (its
// field held a value it has no segment for) leaves the field as it was.
template <typename Field>
void storeIndex(const ui::SegmentedControl& control, Field& field) {
    if (control.selected_index() == ui::SegmentedControl::kNoSegment) return;
    field = static_cast<Field>(control.selected_index());
}

} // namespace setting_pages
