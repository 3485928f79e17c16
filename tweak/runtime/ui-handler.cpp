#include "tweak/runtime/ui-handler.h"

#include "qn/core/device.h"
#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "tweak/interface/preferences.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/game-board-init.h"
#include "tweak/runtime/ui-handler-bridge.h"

#include <cstdint>

namespace qn {
namespace {

using fundamental::Debug;
using fundamental::system::sync_on_main_thread;

// What the controller last put on screen.
enum class ShowType : std::int32_t {
    Nothing = 0,
    Screen = 2,
    Message = 3,
    Confirmation = 4,
};

} // namespace

struct UIHandler::PRIVATE {
    UIHandlerBridge bridge;
    ShowType show_type = ShowType::Nothing;
};

UIHandler& UIHandler::instance() {
    static UIHandler handler;
    return handler;
}

// Where the system's package installs its resources.
constexpr const char* kResourceBundle = "/Library/Application Support/QNVarnholt.bundle";

UIHandler::UIHandler() : d(std::make_unique<PRIVATE>()) {
    core::Device::instance().set_bundle_path(kResourceBundle);
}

UIHandler::~UIHandler() = default;

UIHandlerBridge& UIHandler::bridge() {
    return d->bridge;
}

void UIHandler::show_tip_message(const std::string& text) {
    Debug::instance().message(3, "show_tip_message : %s", text.c_str());
    sync_on_main_thread([this, text] { d->bridge.setTip(text); });
}

void UIHandler::show_alert_message(const std::string& text) {
    show_alert(text, false);
}

void UIHandler::show_alert_and_confirm_message(const std::string& text) {
    show_alert(text, true);
}

void UIHandler::show_alert(const std::string& text, bool confirm) {
    sync_on_main_thread([this, text, confirm] {
        const ShowType kind = confirm ? ShowType::Confirmation : ShowType::Message;
        if (g_app_settings.window_shown && d->show_type == kind) {
            d->bridge.setAlertMessage(text);
            return;
        }
        if (confirm) {
            d->bridge.showAlertAndConfrim(text);
        } else {
            d->bridge.showAlert(text);
        }
        d->show_type = kind;
        g_app_settings.window_shown = true;
    });
}

void UIHandler::on_alert_will_dimiss() {
    alert_dismiss_signal();
    d->show_type = ShowType::Nothing;
    g_app_settings.window_shown = false;
}

void UIHandler::on_alert_press_confrimed() {
    alert_confirm_signal();
}

void UIHandler::on_alert_press_cancelled() {
    alert_cancel_signal();
}

void UIHandler::on_server_open_admob() {
    d->bridge.onADBannerOpen();
}

void UIHandler::setup() {
    Debug::instance().message(1, "%s", "setup");
    g_app_settings.init();
    GameBoardInit(GameType::NoGame);

    const QNPreferences& preferences = app_preference();
    GamePreferences& to = g_game_settings.preferences;
    to.language = language_to_type(preferences.language().value_or(""));
    to.mainloop_timer = preferences.mainloopTimer();
    to.mainloop_delay = preferences.mainloopDelay();
    to.max_duration = preferences.maxDuration();
    to.min_move = preferences.minMove();
    // The accessors' clamps keep every value inside its field.
    to.max_depth = static_cast<std::uint8_t>(preferences.maxDepth());
    to.algorithm_complexity = static_cast<std::uint16_t>(preferences.algorithmComplexity());
    to.decode_tolerance = static_cast<std::uint8_t>(preferences.decodeTolerance());
    to.min_combo = static_cast<std::uint8_t>(preferences.minCombo());
    to.stop_planning_cancel = preferences.stopPlanningCancel();

    g_game_settings.replan_at_route_end = false;
    special_setup();
    g_game_settings.setup();
}

void UIHandler::special_setup() {
    Debug::instance().message(1, "%s", "special_setup");
    GameSettings& settings = g_game_settings;
    switch (settings.game_type) {
    case GameType::PAD:
    case GameType::PAD7x6:
    case GameType::PAD5x4: settings.dynamic_analysis = true; break;
    case GameType::PADW:
        settings.dynamic_analysis = true;
        settings.preferences.decode_tolerance = 10;
        break;
    case GameType::KMA:
        settings.stable_combo = true;
        settings.preferences.min_combo = 0;
        settings.preferences.max_depth = 12;
        settings.preferences.decode_tolerance = 8;
        break;
    default: break;
    }
}

} // namespace qn
