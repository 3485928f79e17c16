#include "emulator/qn-device/persons-road.h"

#include "qn/platform/main_queue.h"
#include "tweak/interface/language-manager.h"
#include "tweak/interface/text-keys.h"

namespace qn::emulator {
namespace {

// The game's launch banner takes touches for three seconds.
constexpr double kBannerSeconds = 3.5;
// The setting screen's time to show, and the person's to look at it.
constexpr double kLookSeconds = 1;

} // namespace

void wait_out_launch_banner(DeviceActions& person) {
    person.pass(kBannerSeconds);
}

std::string walk_persons_road(DeviceActions& person, const std::function<bool()>& carry_on) {
    if (!carry_on()) return {};
    wait_out_launch_banner(person);
    if (!carry_on()) return {};
    if (!person.gesture()) {
        return "the built-in road opens the setting screen with the gesture of the gesture-dispatch library, "
               "which this device lacks (--direct starts \"Auto\" without it)";
    }
    person.pass(kLookSeconds);
    if (!carry_on()) return {};
    // As the setting screen that opened titles its button.
    std::string title;
    platform::main_queue().run_and_wait([&] { title = LanguageManager::instance().getLocalString(KeyAuto); });
    switch (person.tap_title(title)) {
    case DeviceActions::TitleTap::reached: return {};
    case DeviceActions::TitleTap::not_shown:
        return "the built-in road found no \"" + title + "\" on the screen: the setting screen did not open over the game";
    case DeviceActions::TitleTap::not_reached:
        return "the built-in road's tap on \"" + title + "\" did not reach it: a window lay over the setting screen";
    }
    return {};
}

} // namespace qn::emulator
