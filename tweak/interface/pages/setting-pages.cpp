/*
 * Registers each setting page class with the platform's class registry under its class name. For
 * the pages shown, this is the same name each one passes to setName in its constructor.
 */
#include "tweak/interface/pages/setting-pages.h"

#include "qn/platform/ui/class_registry.h"
#include "tweak/interface/pages/about-setting-view.h"
#include "tweak/interface/pages/babylon-setting-view.h"
#include "tweak/interface/pages/dc-setting-view.h"
#include "tweak/interface/pages/function-setting-view.h"
#include "tweak/interface/pages/game-information-view.h"
#include "tweak/interface/pages/game-setting-view.h"
#include "tweak/interface/pages/normal-setting-view.h"
#include "tweak/interface/pages/running-setting-view.h"
#include "tweak/interface/pages/weight-setting-view.h"
#include "tweak/interface/pages/weight2-setting-view.h"

// Each string is the key under which that class is added, and it repeats the class name exactly.
// Changing one here without changing the page's own name would make the two disagree.
void registerSettingPages() {
    auto& registry = qn::platform::ui::ClassRegistry::shared();
    registry.add<NormalSettingView>("NormalSettingView");
    registry.add<GameSettingView>("GameSettingView");
    registry.add<WeightSettingView>("WeightSettingView");
    registry.add<Weight2SettingView>("Weight2SettingView");
    registry.add<RunningSettingView>("RunningSettingView");
    registry.add<DCSettingView>("DCSettingView");
    registry.add<BabylonSettingView>("BabylonSettingView");
    registry.add<FunctionSettingView>("FunctionSettingView");
    registry.add<GameInformationView>("GameInformationView");
    registry.add<AboutSettingView>("AboutSettingView");
}
