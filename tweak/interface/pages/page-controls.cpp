/*
 * Implements the helpers that setting pages use to build controls and bind them to settings. Each
 * add function creates a control, attaches it to the given page and returns it for the page to
 * keep. Switch groups are read back by position through switchesOf. showSwitches and storeSwitches
 * then pair the i-th switch with the i-th flag, in the order the titles were given.
 */
#include "tweak/interface/pages/page-controls.h"

#include "tweak/interface/language-manager.h"
#include "tweak/interface/setting-view.h"

#include <algorithm>

namespace setting_pages {

std::string text(std::string_view key) {
    return LanguageManager::instance().getLocalString(key);
}

std::vector<std::string> runeNames(std::uint8_t first) {
    std::vector<std::string> names;
    // The loop runs through 9 inclusive, so a first of 1 gives nine names and a first above 9
    // gives none. A type without a key still adds an empty string, which keeps index i at type
    // first + i.
    for (std::uint8_t type = first; type <= 9; ++type) names.push_back(KeyForBallType(type).value_or(""));
    return names;
}

std::shared_ptr<ui::SegmentedControl> addSegments(ui::View& page, std::vector<std::string> titles,
                                                  const ui::Rect& frame, bool small) {
    auto control = std::make_shared<ui::SegmentedControl>(std::move(titles), frame);
    // Only the normal state gets the small font; the colour is left unset.
    if (small) control->set_title_attributes({.font = SettingView::SegmentedControlAttributes(), .colour = std::nullopt}, ui::ControlState::normal);
    page.add_subview(control);
    return control;
}

std::shared_ptr<QNLayoutGroup> addSwitchGroup(ui::View& page, const ui::Rect& frame, std::string title,
                                              std::uint64_t cols, double maxHeight,
                                              const std::vector<std::string>& titles, bool light) {
    auto group = std::make_shared<QNLayoutGroup>(frame);
    group->setTitle(std::move(title));
    group->setCols(cols);
    group->setMaxHeight(maxHeight);
    for (const std::string& name : titles) {
        auto toggle = std::make_shared<QNSwitch>();
        toggle->setTitle(name);
        toggle->setLight(light);
        // Switches are added in title order, and that is the order switchesOf returns them.
        group->addObject(std::move(toggle));
    }
    group->layout();
    page.add_subview(group);
    return group;
}

std::vector<std::shared_ptr<QNSwitch>> switchesOf(const QNLayoutGroup& group) {
    std::vector<std::shared_ptr<QNSwitch>> switches;
    // Children that are not switches are skipped, so they never shift the positions the flags are
    // matched by.
    for (const ui::View::Ref& child : group.objs()) {
        if (auto toggle = std::dynamic_pointer_cast<QNSwitch>(child)) switches.push_back(std::move(toggle));
    }
    return switches;
}

void showSwitches(const QNLayoutGroup& group, std::span<const bool> flags) {
    const auto switches = switchesOf(group);
    // Only the shorter of the two lengths is walked, so extra switches or extra flags are left
    // untouched.
    for (std::size_t i = 0; i < std::min(switches.size(), flags.size()); ++i) switches[i]->setEnable(flags[i]);
}

void storeSwitches(const QNLayoutGroup& group, std::span<bool> flags) {
    const auto switches = switchesOf(group);
    for (std::size_t i = 0; i < std::min(switches.size(), flags.size()); ++i) flags[i] = switches[i]->enable();
}

} // namespace setting_pages
