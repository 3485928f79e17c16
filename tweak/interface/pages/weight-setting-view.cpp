/*
 * Edits each colour's attack pattern and rune priority through a composite of rows above three
 * quick buttons. layout() must run first: it creates the composite that onSetScreenSetting() fills
 * from the global game settings and onGetScreenSetting() copies back, row i standing for rune type
 * kFirstRuneType + i. The quick buttons rewrite the global settings directly, then redraw the rows
 * from them.
 */
#include "tweak/interface/pages/weight-setting-view.h"

#include "tweak/interface/layout-group.h"
#include "tweak/interface/pages/page-controls.h"
#include "tweak/interface/text-keys.h"
#include "tweak/model/settings.h"

#include <cstdint>

namespace ui = qn::platform::ui;

namespace {

// The composite's fixed height, which is also the y at which the button group starts.
constexpr double kCompositeHeight = 230;
constexpr std::size_t kFirstRuneType = static_cast<std::size_t>(qn::RuneType::Heart);

} // namespace

WeightSettingView::WeightSettingView() {
    setName("WeightSettingView");
}

void WeightSettingView::layout() {
    ui::View& page = *view();
    const ui::Rect bounds = page.bounds();
    composite = std::make_shared<QNComposite>(ui::Rect{0, 0, bounds.width, kCompositeHeight});
    page.add_subview(composite);

    auto buttons = std::make_shared<QNLayoutGroup>(ui::Rect{0, kCompositeHeight, bounds.width, bounds.height});
    buttons->setCols(3);
    buttons->setMaxHeight(SettingButtonHeight);
    // Empty unless the page is owned by a shared_ptr, in which case every press does nothing. A
    // strong reference in a button's target would keep the page alive through its own buttons.
    const std::weak_ptr<WeightSettingView> self = weak_from_this();
    const auto make = [&](std::string_view key, void (WeightSettingView::*action)(QNButton&)) {
        auto button = std::make_shared<QNButton>();
        button->setTitle(setting_pages::text(key));
        button->setTarget([self, action](QNButton& sender) {
            if (const auto page_on_view = self.lock()) ((*page_on_view).*action)(sender);
        });
        buttons->addObject(button);
        return button;
    };
    quickDefault = make(KeyRestore, &WeightSettingView::onPressQuickDefault);
    quickSingle = make(KeyPatternSingle, &WeightSettingView::onPressQuickSingle);
    quickAll = make(KeyPatternMultiple, &WeightSettingView::onPressQuickAll);
    buttons->layout();
    page.add_subview(buttons);
}

void WeightSettingView::onSetScreenSetting() {
    const auto& settings = qn::g_game_settings;
    // One settings entry per row, offset by kFirstRuneType: with 6 rows, entries kFirstRuneType
    // through kFirstRuneType + 5 are read, so both arrays must hold that many.
    for (std::size_t i = 0; i < composite->rows().size(); ++i) {
        QNCompositeRow& row = *composite->rows()[i];
        row.setPatternIndex(static_cast<std::uint8_t>(settings.attack_pattern[kFirstRuneType + i]));
        row.setPriorityIndex(static_cast<std::uint8_t>(settings.rune_priority[kFirstRuneType + i]));
    }
}

void WeightSettingView::onGetScreenSetting() {
    auto& settings = qn::g_game_settings;
    for (std::size_t i = 0; i < composite->rows().size(); ++i) {
        const QNCompositeRow& row = *composite->rows()[i];
        settings.attack_pattern[kFirstRuneType + i] = static_cast<qn::AttackPatternType>(row.patternIndex());
        settings.rune_priority[kFirstRuneType + i] = static_cast<qn::PriorityType>(row.priorityIndex());
    }
}

void WeightSettingView::onPressQuickDefault(QNButton&) {
    qn::g_game_settings.reset_attack_pattern_and_rune_priority();
    // Redraws from the settings just changed, overwriting any edits in the rows that
    // onGetScreenSetting() has not yet stored.
    onSetScreenSetting();
}

void WeightSettingView::onPressQuickSingle(QNButton&) {
    qn::g_game_settings.set_attack_pattern(qn::AttackPatternType::Aligned3);
    onSetScreenSetting();
}

void WeightSettingView::onPressQuickAll(QNButton&) {
    qn::g_game_settings.set_attack_pattern(qn::AttackPatternType::Aligned5);
    onSetScreenSetting();
}
