#include "tweak/runtime/ui-handler.h"

#include "qn/core/device.h"
#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/jailbreak/system.h"
#include "qn/platform/ui/screen.h"
#include "tweak/interface/language-manager.h"
#include "tweak/interface/preferences.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/runtime/application.h"
#include "tweak/runtime/game-board-init.h"
#include "tweak/runtime/mainloop.h"
#include "tweak/runtime/qn-server.h"
#include "tweak/runtime/system-listener.h"
#include "tweak/runtime/ui-handler-bridge.h"

#include <cstdint>
#include <exception>
#include <sstream>
#include <utility>

namespace qn {
namespace {

using fundamental::Debug;
using fundamental::system::sync_on_main_thread;

constexpr const char* kBundlePath = "/Library/Application Support/QNVarnholt.bundle";
// The pause between closing the setting screen and what its button asked for.
constexpr double kAfterClosing = 1.0;
// The pause between Go and the replay of the simulator's route.
constexpr double kSimulateReplayDelay = 2.0;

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
    // Holds the game stopped while it is set.
    std::shared_ptr<jailbreak::SuspendGuard> suspend_guard;
    // The unsupported-game alert is up.
    bool unsupported_alert = false;
};

UIHandler& UIHandler::instance() {
    static UIHandler handler;
    return handler;
}

UIHandler::UIHandler() : d(std::make_unique<PRIVATE>()) {
    core::Device::instance().set_bundle_path(kBundlePath);
    Debug::instance().set_enable(false);
    SystemListener& listener = SystemListener::instance();
    listener.home_button_signal.connect([this] { handle_home_button(); });
    listener.tripple_finger_signal.connect([this] { handle_tripple_finger(); });
    listener.volume_up_signal.connect([this] { handle_volume_up(); });
    listener.volume_down_signal.connect([this] { handle_volume_down(); });
    QNServer::instance().bind();
}

UIHandler::~UIHandler() = default;

UIHandlerBridge& UIHandler::bridge() {
    return d->bridge;
}

bool UIHandler::activate() {
    Debug::instance().message(3, "activate");
    try {
        Mainloop::instance().stop();
        if (Application::instance().on_appliction() && !jailbreak::System::instance().is_locked()) show_setting();
    } catch (...) {
        // A failed activation leaves things as they were; the caller is told all went well.
    }
    return true;
}

bool UIHandler::deactivate() {
    Debug::instance().message(3, "deactivate");
    bool closed = false;
    if (g_app_settings.window_shown) {
        hide_setting();
        hide_simulate();
        closed = true;
    }
    if (g_app_settings.quick_bar_shown) {
        hide_interface();
        closed = true;
    }
    return closed;
}

void UIHandler::release_windows() {
    d->bridge.releaseAll();
    d->suspend_guard.reset();
    d->show_type = ShowType::Nothing;
    d->unsupported_alert = false;
    g_app_settings.window_shown = false;
    g_app_settings.quick_bar_shown = false;
    Mainloop::instance().release_state_for_screen();
}

void UIHandler::show_setting() {
    Mainloop::instance().with_state([this] { open_setting_screen(); });
}

void UIHandler::open_setting_screen() {
    if (g_app_settings.window_shown) return;
    QNPreferences& preferences = app_preference();
    preferences.reload();
    LanguageManager::instance().initDictionary();
    if (preferences.pauseGame()) {
        // The guard held before ends first: its end continues the process the new one stops.
        d->suspend_guard.reset();
        d->suspend_guard = std::make_shared<jailbreak::SuspendGuard>();
    }
    if (core::Device::is_os_9_or_later()) jailbreak::System::instance().set_same_orientation();
    g_app_settings.init();
    GameBoardInit(GameType::NoGame);
    if (g_game_settings.layout.valid) {
        d->bridge.initSetting();
        d->bridge.showSetting();
        d->show_type = ShowType::Screen;
        g_app_settings.window_shown = true;
        Mainloop::instance().hold_state_for_screen();
    } else {
        show_unsupported_game();
        d->unsupported_alert = true;
    }
    QNServer::instance().notify_client_activate();
}

void UIHandler::show_unsupported_game() {
    const platform::ui::Rect screen = platform::ui::main_screen_bounds();
    std::ostringstream text;
    text << "Can't support \n"
         << "Game : " << game_type_to_string(g_game_settings.game_type) << "\n"
         << "Device : " << core::Device::platfrom() << "\n"
         << "Screenshot and mail to " << kSupportMail << ", \n"
         << "You can try disable scale screen if device iPhone 6/6 Plus"
         << "Information" << static_cast<unsigned>(g_app_settings.screen_class) << ":" << screen.width << ":"
         << screen.height;
    show_alert_message(text.str());
}

void UIHandler::hide_setting() {
    Mainloop& loop = Mainloop::instance();
    loop.with_state([this, &loop] {
        d->suspend_guard.reset();
        d->bridge.releaseSetting();
        if (const QNAlertView::Ref container = d->bridge.container()) {
            container->dismiss();
            container->setDelegate(nullptr);
            d->bridge.setContainer(nullptr);
        }
        setup();
        d->show_type = ShowType::Nothing;
        g_app_settings.window_shown = false;
        d->unsupported_alert = false;
        loop.release_state_for_screen();
        QNServer::instance().notify_client_deactivate();
    });
}

void UIHandler::show_simulate() {
    Mainloop& loop = Mainloop::instance();
    // The simulator reads the board at rest: a route under way is played first.
    loop.after_replay([this, &loop] { loop.with_state([this, &loop] { open_simulator(); }); });
}

void UIHandler::open_simulator() {
    if (g_app_settings.window_shown) return;
    d->bridge.initSimulate();
    Mainloop& loop = Mainloop::instance();
    {
        const ScopedGameSettings bracket;
        g_game_settings.simulating = true;
        loop.analysis();
    }
    GameBoard board = loop.board();
    board.overlay.set_invalid_runestones_for_movable();
    const std::shared_ptr<VHAlgorithmSimulate>& simulate = d->bridge.simulate();
    simulate->simview()->setGameBoard(board);
    simulate->setImage(GameBoardCrop(loop.screenshot(), true));
    d->bridge.showSimulate();
    d->show_type = ShowType::Screen;
    g_app_settings.window_shown = true;
    loop.hold_state_for_screen();
}

void UIHandler::hide_simulate() {
    d->bridge.releaseSimulate();
    if (const QNAlertView::Ref container = d->bridge.container()) {
        container->dismiss();
        container->setDelegate(nullptr);
        d->bridge.setContainer(nullptr);
    }
    d->show_type = ShowType::Nothing;
    g_app_settings.window_shown = false;
    Mainloop::instance().release_state_for_screen();
}

void UIHandler::handle_home_button() {
    deactivate();
}

void UIHandler::activate_for(const char* trigger, std::int64_t gesture) {
    QNPreferences& preferences = app_preference();
    preferences.qreload();
    Debug::instance().message(1, "%s", trigger);
    if (preferences.gesture() != gesture) return;
    Debug::instance().message(3, "activate for %s", trigger);
    activate();
}

void UIHandler::handle_tripple_finger() {
    activate_for("handle_tripple_finger", 1);
}

void UIHandler::handle_volume_up() {
    activate_for("handle_volume_up", 2);
}

void UIHandler::handle_volume_down() {
    activate_for("handle_volume_down", 3);
}

void UIHandler::hide_setting_then(std::function<void()> then) {
    hide_setting();
    Mainloop::instance().post_unless_stopped(std::move(then), kAfterClosing);
}

void UIHandler::on_setting_press_cancel() {
    hide_setting();
}

void UIHandler::on_setting_press_start() {
    hide_setting_then([] { Mainloop::instance().start_once(); });
}

void UIHandler::on_setting_press_start_continue() {
    Mainloop& loop = Mainloop::instance();
    loop.with_state([this, &loop] {
        hide_setting();
        loop.start(g_game_settings.preferences.mainloop_timer);
    });
}

void UIHandler::on_setting_press_active_qmenu() {
    // The bar stands over the board of the layout in the settings.
    Mainloop::instance().with_state([this] {
        hide_setting();
        if (g_app_settings.quick_bar_shown) {
            hide_interface();
        } else {
            show_interface();
        }
    });
}

void UIHandler::show_interface() {
    if (g_app_settings.quick_bar_shown) return;
    d->bridge.initInterface();
    g_app_settings.quick_bar_shown = true;
}

void UIHandler::hide_interface() {
    d->bridge.releaseInterface();
    g_app_settings.quick_bar_shown = false;
}

void UIHandler::on_setting_press_simulate() {
    hide_setting_then([this] { show_simulate(); });
}

void UIHandler::on_simulate_press_go() {
    Mainloop& loop = Mainloop::instance();
    loop.with_state([this, &loop] {
        g_game_settings.replan_at_route_end = false;
        loop.set_solution(d->bridge.simulate()->simview()->solution());
        hide_simulate();
        loop.simulate(kSimulateReplayDelay);
    });
}

void UIHandler::on_simulate_press_close() {
    hide_simulate();
}

void UIHandler::on_interface_press_empty() {}

void UIHandler::on_interface_press_stop() {
    Mainloop::instance().stop();
}

// Hidden on the bar.
void UIHandler::on_interface_press_combo() {}

void UIHandler::on_interface_press_question() {
    Mainloop::instance().question_planning();
}

void UIHandler::on_interface_press_simulate() {
    Mainloop::instance().stop();
    show_simulate();
}

void UIHandler::on_interface_press_smoke() {
    Mainloop& loop = Mainloop::instance();
    loop.stop();
    loop.smoke_planning();
}

void UIHandler::on_interface_press_boundary_breaking() {
    if (const std::shared_ptr<QNQuickBar>& bar = d->bridge.bar()) bar->hideWithAnimation(false);
    Mainloop& loop = Mainloop::instance();
    loop.stop();
    loop.boundary_breaking_planning();
}

void UIHandler::on_interface_press_close() {
    if (const std::shared_ptr<QNQuickBar>& bar = d->bridge.bar()) bar->hideWithAnimation(true);
}

void UIHandler::on_setting_press_question_rune() {
    hide_setting_then([] { Mainloop::instance().question_planning(); });
}

void UIHandler::on_setting_press_smoke_clean() {
    hide_setting_then([] { Mainloop::instance().smoke_planning(); });
}

void UIHandler::on_setting_press_boundary_breaking() {
    hide_setting_then([] { Mainloop::instance().boundary_breaking_planning(); });
}

void UIHandler::on_setting_press_test() {
    hide_setting_then([] { Mainloop::instance().test_planning(); });
}

void UIHandler::on_setting_press_game_exit() {
    hide_setting();
    jailbreak::System::instance().appliction_exit();
}

void UIHandler::on_setting_press_game_save() {
    hide_setting();
    Application::instance().backup();
}

void UIHandler::on_setting_press_game_restore() {
    hide_setting();
    Application::instance().restore();
}

void UIHandler::on_server_open_admob() {
    d->bridge.onADBannerOpen();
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

void UIHandler::set_alert_message(const std::string& text) {
    sync_on_main_thread([this, text] {
        if (const QNAlertView::Ref& alert = d->bridge.alert()) alert->setTitle(text);
    });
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
    // The unsupported-game alert may have come up with the game stopped, and
    // after the activation notice: the game runs on and the client hears
    // that the screen is gone. Any other alert leaves the game as the
    // setting screen holds it.
    if (std::exchange(d->unsupported_alert, false)) {
        d->suspend_guard.reset();
        QNServer::instance().notify_client_deactivate();
    }
    d->show_type = ShowType::Nothing;
    g_app_settings.window_shown = false;
}

void UIHandler::on_alert_press_confrimed() {
    alert_confirm_signal();
}

void UIHandler::on_alert_press_cancelled() {
    alert_cancel_signal();
}

void UIHandler::setup() {
    Mainloop::instance().with_state([this] { copy_preferences(); });
}

void UIHandler::copy_preferences() {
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
