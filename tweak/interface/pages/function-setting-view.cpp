/*
 * Builds the functions page as a two-column grid of nine buttons, each one wired to a UIHandler
 * call. A table of entries ties each button's member field, its text key and its press method
 * together. layout therefore makes, titles, wires and stores every button in one loop, then places
 * the grid once. Each press method forwards to its handler call and ignores the sender.
 */
#include "tweak/interface/pages/function-setting-view.h"

#include "tweak/interface/layout-group.h"
#include "tweak/interface/pages/page-controls.h"
#include "tweak/interface/text-keys.h"
#include "tweak/runtime/ui-handler.h"

#include <string_view>


namespace {

using Press = void (FunctionSettingView::*)(QNButton&);

struct Entry {
    // A pointer to the member field that keeps the button, so the loop can store each button in
    // its own field.
    std::shared_ptr<QNButton> FunctionSettingView::*property;
    std::string_view key;
    Press action;
};

} // namespace

FunctionSettingView::FunctionSettingView() {
    setName("FunctionSettingView");
}

void FunctionSettingView::layout() {
    // The order here is the grid order: two to a row, left to right, so the ninth button sits
    // alone in the fifth row.
    const Entry entries[] = {
        {&FunctionSettingView::btnActiveQMenu, KeyQMenu, &FunctionSettingView::onSettingPressActiveQMenu},
        {&FunctionSettingView::btnSimulate, KeySimulate, &FunctionSettingView::onSettingPressSimulate},
        {&FunctionSettingView::btnQuestionRune, KeyMaskedBoard, &FunctionSettingView::onSettingPressQuestionRune},
        {&FunctionSettingView::btnSmokeClean, KeySmokeClean, &FunctionSettingView::onSettingPressSmokeClean},
        {&FunctionSettingView::btnBoundaryBreaking, KeyBoundaryBreaking,
         &FunctionSettingView::onSettingPressBoundaryBreaking},
        {&FunctionSettingView::btnTest, KeyTouchTest, &FunctionSettingView::onSettingPressTest},
        {&FunctionSettingView::btnGameExit, KeyGameExit, &FunctionSettingView::onSettingPressGameExit},
        {&FunctionSettingView::btnGameSave, KeyGameSave, &FunctionSettingView::onSettingPressGameSave},
        {&FunctionSettingView::btnGameRestore, KeyGameRestore, &FunctionSettingView::onSettingPressGameRestore},
    };
    // The group fills the page's whole bounds, and its rows are at most SettingButtonHeight tall.
    auto group = std::make_shared<QNLayoutGroup>(view()->bounds());
    group->setCols(2);
    group->setMaxHeight(SettingButtonHeight);
    // weak_from_this gives an empty pointer unless the page is owned by a shared_ptr when layout
    // runs; then every press does nothing.
    const std::weak_ptr<FunctionSettingView> self = weak_from_this();
    for (const Entry& entry : entries) {
        auto button = std::make_shared<QNButton>();
        button->setTitle(setting_pages::text(entry.key));
        // The lambda holds the page weakly, so a button never keeps its page alive.
        button->setTarget([self, action = entry.action](QNButton& sender) {
            // Held while the controller closes the screen, which lets the page go.
            if (const auto page_on_view = self.lock()) ((*page_on_view).*action)(sender);
        });
        group->addObject(button);
        // Stores the button in the field the entry names, replacing any button from an earlier
        // layout.
        this->*entry.property = std::move(button);
    }
    // Called once after all nine buttons are added, since adding a child does not place it.
    group->layout();
    view()->add_subview(group);
}

// Each press method makes one call on the UIHandler singleton and leaves the sender unused.
void FunctionSettingView::onSettingPressActiveQMenu(QNButton&) {
    qn::UIHandler::instance().on_setting_press_active_qmenu();
}

void FunctionSettingView::onSettingPressSimulate(QNButton&) {
    qn::UIHandler::instance().on_setting_press_simulate();
}

void FunctionSettingView::onSettingPressQuestionRune(QNButton&) {
    qn::UIHandler::instance().on_setting_press_question_rune();
}

void FunctionSettingView::onSettingPressSmokeClean(QNButton&) {
    qn::UIHandler::instance().on_setting_press_smoke_clean();
}

void FunctionSettingView::onSettingPressBoundaryBreaking(QNButton&) {
    qn::UIHandler::instance().on_setting_press_boundary_breaking();
}

void FunctionSettingView::onSettingPressTest(QNButton&) {
    qn::UIHandler::instance().on_setting_press_test();
}

void FunctionSettingView::onSettingPressGameExit(QNButton&) {
    qn::UIHandler::instance().on_setting_press_game_exit();
}

void FunctionSettingView::onSettingPressGameSave(QNButton&) {
    qn::UIHandler::instance().on_setting_press_game_save();
}

void FunctionSettingView::onSettingPressGameRestore(QNButton&) {
    qn::UIHandler::instance().on_setting_press_game_restore();
}
