/*
 * Shared parts for setting pages. The base page owns an empty container view that its subclasses
 * fill. The free helpers add caption labels and turn rune type numbers into names in the current
 * language.
 */
#include "tweak/interface/setting-view.h"

#include "qn/platform/ui/font.h"
#include "qn/platform/ui/label.h"
#include "tweak/interface/language-manager.h"

#include <array>
#include <memory>

namespace ui = qn::platform::ui;

SettingView::SettingView() : view_(std::make_shared<ui::View>()) {}

qn::platform::graphics::Font SettingView::SegmentedControlAttributes() {
    return ui::system_font(7);
}

void QuickAddText(ui::View& view, const std::string& text, const ui::Rect& frame) {
    // Made once, on whichever thread comes first.
    static const ui::Colour colour{0, 0.478431, 1, 1};
    static const qn::platform::graphics::Font font = ui::system_font(12);
    auto label = std::make_shared<ui::Label>(frame);
    label->set_text(text);
    label->set_text_colour(colour);
    label->set_font(font);
    label->set_alignment(qn::platform::graphics::TextAlignment::center);
    label->set_background_colour(std::nullopt);
    view.add_subview(label);
}

std::optional<std::string> KeyForBallType(std::uint8_t type) {
    static constexpr std::array kKeys{"KeyTypeHeart", "KeyTypeWater", "KeyTypeFire",
                                      "KeyTypeForest", "KeyTypeLight", "KeyTypeDark"};
    // Types 4 to 9 map to table slots 0 to 5; e.g. type 6 gives slot 2, the text of KeyTypeFire.
    if (type < 4 || type > 9) return std::nullopt;
    return LanguageManager::instance().getLocalString(kKeys[type - 4]);
}
