/*
 * Builds one window of the overlay's controls in fixed rectangles: a titled group of four
 * switches, a row of three buttons and a composite. It shows the window, presses a simulated touch
 * on the Save button's centre and redraws so the pressed look is drawn. It then composes the
 * screen into a white RGBA matrix and crops it to kHeight points. Settings in g_game_settings are
 * written before anything is built, and the touch is cancelled only after the pixels are taken.
 */
#include "tools/qn-controls-frame/controls-frame.h"

#include "tweak/interface/button.h"
#include "tweak/interface/composite.h"
#include "tweak/interface/language-manager.h"
#include "tweak/interface/layout-group.h"
#include "tweak/interface/switch.h"
#include "tweak/interface/text-keys.h"
#include "tweak/interface/window.h"
#include "tweak/model/settings.h"

#include "qn/platform/ui/screen.h"

#include <opencv2/core.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace qn::tools {
namespace {

namespace ui = platform::ui;
using namespace controls_frame;

// Looks each key up through LanguageManager, so the texts come out in whatever language its
// dictionary was set up with.
std::string text(std::string_view key) {
    return LanguageManager::instance().getLocalString(key);
}

// `on` goes to setEnable and `light` to setLight, so the four switches cover each pairing of the
// two.
ui::View::Ref make_switch(std::string_view key, bool on, bool light) {
    auto toggle = std::make_shared<QNSwitch>();
    toggle->setTitle(text(key));
    toggle->setLight(light);
    toggle->setEnable(on);
    return toggle;
}

std::shared_ptr<QNButton> make_button(std::string_view key, bool enabled) {
    auto button = std::make_shared<QNButton>();
    button->setTitle(text(key));
    button->setEnabled(enabled);
    return button;
}

// An empty title leaves the group untitled. layout runs only after every child is added, so it
// places all of them in `cols` columns.
ui::View::Ref make_group(const ui::Rect& frame, std::string_view title, std::uint64_t cols,
                         std::initializer_list<ui::View::Ref> children) {
    auto group = std::make_shared<QNLayoutGroup>(frame);
    if (!title.empty()) group->setTitle(text(title));
    group->setCols(cols);
    for (const auto& child : children) group->addObject(child);
    group->layout();
    return group;
}

} // namespace

cv::Mat draw_controls_frame(platform::simulated::WindowScreen& screen) {
    // These values are set before the window is built and displayed, so the composite's rows are
    // drawn with them.
    g_game_settings.attack_pattern[static_cast<int>(RuneType::Fire)] = AttackPatternType::Aligned4;
    g_game_settings.rune_priority[static_cast<int>(RuneType::Heart)] = PriorityType::Priority;
    g_game_settings.rune_priority[static_cast<int>(RuneType::Dark)] = PriorityType::Reserve;

    const ui::Rect bounds = ui::main_screen_bounds();
    auto window = std::make_shared<QNWindow>(bounds);
    window->set_background_colour(ui::Colour{1, 1, 1, 1});
    // The Save button is kept in a variable so its on-screen rectangle can be found for the touch.
    auto save = make_button(KeySave, true);
    window->add_subview(make_group(kSwitches, KeyPlanningMode, 2,
                                   {make_switch(KeyPowerful, true, false), make_switch(KeyDynamicAnalysis, false, false),
                                    make_switch(KeyAllowExtendDir, true, true), make_switch(KeyDebugMode, false, true)}));
    window->add_subview(make_group(kButtons, {}, 3, {save, make_button(KeyRestore, false), make_button(KeyCancel, true)}));
    window->add_subview(std::make_shared<QNComposite>(kComposite));
    window->show();
    ui::Window::display_all();

    // Passing nullptr converts the button's bounds into screen points, the space the touch is
    // given in.
    const ui::Rect held = save->convert_rect_to(save->bounds(), nullptr);
    screen.touch(1, ui::TouchPhase::began, {held.x + held.width / 2, held.y + held.height / 2}, 0);
    // A second display makes the held button's look reach the screen before it is composed.
    ui::Window::display_all();

    const double scale = ui::main_screen_scale();
    // Sized in pixels as points times scale. With a scale of 2, kHeight 425 later becomes 850
    // rows.
    cv::Mat pixels(static_cast<int>(bounds.height * scale), static_cast<int>(bounds.width * scale), CV_8UC4,
                   cv::Scalar(255, 255, 255, 255));
    screen.compose(pixels, bounds.width);
    // The touch is cancelled after composing, so the button is not left pressed once the picture
    // is taken.
    screen.touch(1, ui::TouchPhase::cancelled, {}, 0);
    // The crop keeps the full width and the top kHeight points. clone gives the result its own
    // pixels instead of a view into the full-screen matrix.
    return pixels(cv::Rect(0, 0, pixels.cols, static_cast<int>(kHeight * scale))).clone();
}

} // namespace qn::tools
