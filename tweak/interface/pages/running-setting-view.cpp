/*
 * Builds the running page from two segmented rows and copies their selections to and from
 * qn::g_game_settings as plain indices. run_times is stored as the segment's position, not the
 * count its title shows: picking the segment titled "8" stores 2. layout must run before the other
 * two methods, which dereference the controls it creates.
 */
#include "tweak/interface/pages/running-setting-view.h"

#include "tweak/interface/pages/page-controls.h"
#include "tweak/interface/text-keys.h"
#include "tweak/model/settings.h"

using namespace setting_pages;

RunningSettingView::RunningSettingView() {
    setName("RunningSettingView");
}

void RunningSettingView::layout() {
    ui::View& page = *view();
    const double w = page.bounds().width;
    QuickAddText(page, text(KeyExecutionTimes), {0, 0, w, SettingTextHeight});
    executionTimes = addSegments(page, {"No", "5", "8", "13", "21", "34", "55", "89"},
                                 {0, 27.5, w, SettingSelectHeight}, false);
    // The second row is placed below the first row's label and control.
    QuickAddText(page, text(KeyStartCoordinate), {0, 57.5, w, SettingTextHeight});
    startCoordinate = addSegments(page, {"No", text(KeyLeftBottom), text(KeyRightBottom)},
                                  {0, 85, w, SettingSelectHeight}, false);
}

void RunningSettingView::onSetScreenSetting() {
    showIndex(*executionTimes, qn::g_game_settings.run_times);
    showIndex(*startCoordinate, qn::g_game_settings.start_coordinate);
}

void RunningSettingView::onGetScreenSetting() {
    storeIndex(*executionTimes, qn::g_game_settings.run_times);
    storeIndex(*startCoordinate, qn::g_game_settings.start_coordinate);
}
