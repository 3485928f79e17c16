#include "tweak/runtime/ui-handler-bridge.h"

#include "qn/fundamental/utility.h"
#include "qn/platform/ui/font.h"
#include "qn/platform/ui/screen.h"
#include "tweak/interface/preferences.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/qn-server.h"
#include "tweak/runtime/ui-handler.h"

#include <cstdlib>
#include <utility>

namespace qn {
namespace {

namespace ui = platform::ui;

constexpr double kTipHeight = 12;
constexpr double kBannerOpenDelay = 0.1;
constexpr const char* kBannerCategory = "server";
// Between the bar's lower edge and the strips over the board.
constexpr double kBarGap = 20;

// Just below the status bar and every panel, at a level that varies.
double overlay_level() {
    return ui::window_level::status_bar - (std::rand() % 100 + 1);
}

} // namespace

UIHandlerBridge::UIHandlerBridge() = default;

UIHandlerBridge::~UIHandlerBridge() {
    // The presenters hold the bridge without keeping it alive.
    if (alert_) alert_->setDelegate(nullptr);
    if (container_) container_->setDelegate(nullptr);
}

void UIHandlerBridge::initInterface() {
    if (window_) releaseInterface();
    window_ = std::make_shared<QNWindow>(ui::main_screen_bounds());
    window_->set_level(overlay_level());
    window_->show();

    const ui::Rect frame = window_->frame();
    tip_ = std::make_shared<ui::Label>(ui::Rect{0, frame.height - kTipHeight, frame.width, kTipHeight});
    tip_->set_alignment(platform::graphics::TextAlignment::right);
    tip_->set_font(ui::system_font(10));
    tip_->set_text_colour({1, 1, 1, 1});
    tip_->set_background_colour(std::nullopt);
    window_->add_subview(tip_);

    // Above the life strip and the member row over the board.
    const GameLayout& layout = g_game_settings.layout;
    const double height = QNQuickBar::barHeight();
    const double y = layout.screen_y() - GameLayout::screen_blood_height() - layout.screen_member_height() - height -
                     kBarGap;
    bar_ = std::make_shared<QNQuickBar>(ui::Rect{0, y, frame.width, height}, &reportBanner);
    bar_->setDelegate(this);
    window_->add_subview(bar_);
}

void UIHandlerBridge::releaseInterface() {
    if (bar_) bar_->remove_from_superview();
    bar_.reset();
    if (tip_) tip_->remove_from_superview();
    tip_.reset();
    if (window_) window_->set_hidden(true);
    window_.reset();
}

void UIHandlerBridge::initSetting() {
    if (setting_) releaseSetting();
    setting_ = std::make_shared<SettingViewContainer>();
    setting_->initialize(&reportBanner);

    const QNPreferences& preferences = app_preference();
    const std::pair<bool, const char*> pages[] = {
        {preferences.showNormalSetting(), "NormalSettingView"},
        {preferences.showGameSetting(), "GameSettingView"},
        {preferences.showStrategy1Setting(), "WeightSettingView"},
        {preferences.showStrategy2Setting(), "Weight2SettingView"},
        {preferences.showSpecialSetting(), "RunningSettingView"},
        {preferences.showDragonaryCraftSetting(), "DCSettingView"},
        {preferences.showBabylonSetting(), "BabylonSettingView"},
        {preferences.showFunctionSetting(), "FunctionSettingView"},
        {preferences.showGameInformation(), "GameInformationView"},
    };
    for (const auto& [shown, name] : pages) {
        if (shown) setting_->addSettingKey(name);
    }
    setting_->addSettingKey("AboutSettingView");
    setting_->layout();
    setting_->banner().setDelegate(this);

    setting_->btnCancel()->setTarget([](QNButton&) { UIHandler::instance().on_setting_press_cancel(); });
    setting_->btnStart()->setTarget([](QNButton&) { UIHandler::instance().on_setting_press_start(); });
    setting_->btnStartContinue()->setTarget(
        [](QNButton&) { UIHandler::instance().on_setting_press_start_continue(); });
}

void UIHandlerBridge::showSetting() {
    showAlertWithView(setting_, false);
}

void UIHandlerBridge::releaseSetting() {
    if (!setting_) return;
    setting_->save();
    setting_->banner().setDelegate(nullptr);
    setting_->remove_from_superview();
    setting_.reset();
}

void UIHandlerBridge::initSimulate() {
    if (simulate_) releaseSimulate();
    simulate_ = std::make_shared<VHAlgorithmSimulate>();
    simulate_->initialize(&reportBanner);
    simulate_->btnGo()->setTarget([](QNButton&) { UIHandler::instance().on_simulate_press_go(); });
    simulate_->btnClose()->setTarget([](QNButton&) { UIHandler::instance().on_simulate_press_close(); });
}

void UIHandlerBridge::showSimulate() {
    showAlertWithView(simulate_->view(), false);
}

void UIHandlerBridge::releaseSimulate() {
    if (!simulate_) return;
    simulate_->view()->remove_from_superview();
    simulate_.reset();
}

void UIHandlerBridge::showAlertWithView(const ui::View::Ref& view, bool cancel) {
    container_ = cancel ? QNAlertView::onlyCancelStyle() : QNAlertView::clearStyle();
    container_->setDelegate(this);
    container_->showWithView(view);
}

void UIHandlerBridge::showAlert(const std::string& text) {
    showAlert(QNAlertView::onlyCancelStyle(), text, Shown::Alert);
}

void UIHandlerBridge::showAlertAndConfrim(const std::string& text) {
    showAlert(QNAlertView::bothCancelAndConfirmStyle(), text, Shown::ConfirmAlert);
}

void UIHandlerBridge::showAlert(QNAlertView::Ref alert, const std::string& text, Shown what) {
    if (alert_) alert_->setDelegate(nullptr);
    alert_ = std::move(alert);
    alert_->setTitle({});
    alert_->setMessage(text);
    alert_->setDelegate(this);
    alert_->showWithADBanner(&reportBanner);
    shown_signal(what, text);
}

void UIHandlerBridge::setAlertMessage(const std::string& text) {
    if (!alert_) return;
    alert_->setMessage(text);
    shown_signal(Shown::AlertText, text);
}

void UIHandlerBridge::releaseAll() {
    releaseSetting();
    releaseSimulate();
    releaseInterface();
    for (QNAlertView::Ref* presenter : {&container_, &alert_}) {
        if (!*presenter) continue;
        (*presenter)->setDelegate(nullptr);
        (*presenter)->dismiss();
        presenter->reset();
    }
}

void UIHandlerBridge::onADBannerOpen() {
    shown_signal(Shown::BannerOpened, {});
    fundamental::system::perform([] { UIHandler::instance().hide_setting(); }, kBannerOpenDelay);
}

void UIHandlerBridge::reportBanner(const std::string& message) {
    QNServer::instance().notify_client_information(kBannerCategory, message);
}

void UIHandlerBridge::setTip(const std::string& text) {
    if (tip_) tip_->set_text(text);
    shown_signal(Shown::Tip, text);
}

void UIHandlerBridge::onAlertWillDismiss(QNAlertView&) {
    alert_.reset();
    UIHandler::instance().on_alert_will_dimiss();
}

void UIHandlerBridge::onAlertPressConfirm(QNAlertView&) {
    UIHandler::instance().on_alert_press_confrimed();
}

void UIHandlerBridge::onAlertPressCancel(QNAlertView&) {
    UIHandler::instance().on_alert_press_cancelled();
}

void UIHandlerBridge::onQuickBarPressEmpty() {
    UIHandler::instance().on_interface_press_empty();
}

void UIHandlerBridge::onQuickBarPressStopButton(Button&) {
    UIHandler::instance().on_interface_press_stop();
}

void UIHandlerBridge::onQuickBarPressComboButton(Button&) {
    UIHandler::instance().on_interface_press_combo();
}

void UIHandlerBridge::onQuickBarPressQuestionButton(Button&) {
    UIHandler::instance().on_interface_press_question();
}

void UIHandlerBridge::onQuickBarPressSimulateButton(Button&) {
    UIHandler::instance().on_interface_press_simulate();
}

void UIHandlerBridge::onQuickBarPressSmokeButton(Button&) {
    UIHandler::instance().on_interface_press_smoke();
}

void UIHandlerBridge::onQuickBarPressBoundaryBreakingButton(Button&) {
    UIHandler::instance().on_interface_press_boundary_breaking();
}

void UIHandlerBridge::onQuickBarPressClose(Button&) {
    UIHandler::instance().on_interface_press_close();
}

} // namespace qn
