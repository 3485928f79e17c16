/*
 * Builds the game page and copies its choices to and from qn::g_game_settings. Two segmented rows
 * together pick one algorithm strategy, and a third row picks the PAD board type. A strategy value
 * below the first row's segment count is selected on that row; a larger one is selected on the
 * second row, offset by that count. A value-changed handler keeps at most one strategy row
 * selected. layout must run before onSetScreenSetting or onGetScreenSetting, because both
 * dereference the controls it creates.
 */
#include "tweak/interface/pages/game-setting-view.h"

#include "tweak/interface/pages/page-controls.h"
#include "tweak/interface/text-keys.h"
#include "tweak/model/settings.h"

namespace ui = qn::platform::ui;
using namespace setting_pages;

GameSettingView::GameSettingView() {
    setName("GameSettingView");
}

void GameSettingView::layout() {
    ui::View& page = *view();
    const double w = page.bounds().width;
    QuickAddText(page, "Algorithm Strategies", {0, 0, w, SettingTextHeight});
    algorithmStrategyType1 = addSegments(page, {"Normal", text(KeyPuzzleFrame), text(KeyBabylon)},
                                         {0, 27.5, w, SettingSelectHeight}, true);
    algorithmStrategyType2 = addSegments(page, {"Bottom Row", "Cross Heart"}, {0, 57.5, w, SettingSelectHeight}, true);
    QuickAddText(page, "PAD Game Type", {0, 87.5, w, SettingTextHeight});
    padType = addSegments(page, {"6x5", "7x6", "5x4", "PADW"}, {0, 115, w, SettingSelectHeight}, true);

    // The handler holds only a weak reference, so the controls do not keep the page alive; once
    // the page is gone, lock fails and the change is ignored. weak_from_this is empty unless a
    // shared_ptr owns the page.
    const std::weak_ptr<GameSettingView> self = weak_from_this();
    const auto changed = [self](ui::Control& sender, const ui::Event*) {
        if (const auto page_on_view = self.lock()) page_on_view->disableOtherSegmentedControl(sender);
    };
    algorithmStrategyType1->add_target(ui::ControlEvent::value_changed, changed);
    algorithmStrategyType2->add_target(ui::ControlEvent::value_changed, changed);
}

void GameSettingView::onSetScreenSetting() {
    const auto& settings = qn::g_game_settings;
    const int strategy = static_cast<int>(settings.algorithm_strategy);
    const int first = algorithmStrategyType1->segment_count();
    // With three segments on the first row, strategy 2 selects that row's third segment, and
    // strategy 4 selects segment 1 of the second row. The other row is always cleared.
    if (strategy < first) {
        algorithmStrategyType1->set_selected_index(strategy);
        algorithmStrategyType2->set_selected_index(ui::SegmentedControl::kNoSegment);
    } else {
        algorithmStrategyType1->set_selected_index(ui::SegmentedControl::kNoSegment);
        algorithmStrategyType2->set_selected_index(strategy - first);
    }
    showIndex(*padType, settings.pad.pad_type);
}

void GameSettingView::onGetScreenSetting() {
    auto& settings = qn::g_game_settings;
    // The first row wins if both show a selection. If neither does, the stored strategy stays as
    // it was.
    if (algorithmStrategyType1->selected_index() != ui::SegmentedControl::kNoSegment) {
        storeIndex(*algorithmStrategyType1, settings.algorithm_strategy);
    } else if (algorithmStrategyType2->selected_index() != ui::SegmentedControl::kNoSegment) {
        // This reverses the split above: segment 1 on the second row, with three segments on the
        // first, stores 4.
        settings.algorithm_strategy = static_cast<qn::AlgorithmStrategyType>(algorithmStrategyType1->segment_count() +
                                                                              algorithmStrategyType2->selected_index());
    }
    storeIndex(*padType, settings.pad.pad_type);
}

// Any sender other than the two strategy rows changes nothing.
void GameSettingView::disableOtherSegmentedControl(const ui::Control& sender) {
    if (&sender == algorithmStrategyType1.get()) {
        algorithmStrategyType2->set_selected_index(ui::SegmentedControl::kNoSegment);
    } else if (&sender == algorithmStrategyType2.get()) {
        algorithmStrategyType1->set_selected_index(ui::SegmentedControl::kNoSegment);
    }
}
