/*
 * Declares a setting page of nine buttons, one for each one-shot function, each paired with a
 * handler that receives the pressed button as its sender. The page also derives from
 * std::enable_shared_from_this, so it can hand out shared or weak references to itself, but only
 * once a std::shared_ptr owns it. Each button is kept in its own field.
 */
#pragma once

#include "tweak/interface/button.h"
#include "tweak/interface/setting-view.h"

#include <memory>

// Nine one-shot functions. Each button closes the setting screen through
// the interface controller, which then carries the function out.
class FunctionSettingView : public SettingView, public std::enable_shared_from_this<FunctionSettingView> {
public:
    FunctionSettingView();

    void layout() override;

    void onSettingPressActiveQMenu(QNButton& sender);
    void onSettingPressSimulate(QNButton& sender);
    void onSettingPressQuestionRune(QNButton& sender);
    void onSettingPressSmokeClean(QNButton& sender);
    void onSettingPressBoundaryBreaking(QNButton& sender);
    void onSettingPressTest(QNButton& sender);
    void onSettingPressGameExit(QNButton& sender);
    void onSettingPressGameSave(QNButton& sender);
    void onSettingPressGameRestore(QNButton& sender);

private:
    std::shared_ptr<QNButton> btnActiveQMenu;
    std::shared_ptr<QNButton> btnSimulate;
    std::shared_ptr<QNButton> btnQuestionRune;
    std::shared_ptr<QNButton> btnSmokeClean;
    std::shared_ptr<QNButton> btnBoundaryBreaking;
    std::shared_ptr<QNButton> btnTest;
    std::shared_ptr<QNButton> btnGameExit;
    std::shared_ptr<QNButton> btnGameSave;
    std::shared_ptr<QNButton> btnGameRestore;
};
