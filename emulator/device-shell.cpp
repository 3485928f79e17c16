/*
 * Emulates a whole device for the platform layer: the constructor turns a DeviceConfig into device
 * state and installed apps, launch() and signal() keep one Running entry per bundle identifier in
 * running_, and front_ picks which of them is shown. Touches come in through touch(), are
 * delivered to the HID callbacks, then routed finger by finger either to the processes' windows or
 * to the front game, and every routed step reaches the touch listener. Windows and library loading
 * live on the main queue, which is reached with run_and_wait, so mutex_ is always released before
 * such a wait. AppProcess objects are made lazily per pid and kept for the shell's life.
 */
#include "emulator/device-shell.h"

#include "emulator/device-screens.h"
#include "emulator/game-screen.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"
#include "qn/platform/ui/timer.h"
#include "qn/platform/ui/window.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qn::emulator {
namespace {

// device_screen gives nothing outside classes 1 to 8, which here becomes an invalid_argument, so a
// shell is never built for an unknown screen.
DeviceScreen screen_of(std::uint8_t screen_class) {
    const auto screen = device_screen(screen_class);
    if (!screen) throw std::invalid_argument("no device has screen class " + std::to_string(screen_class));
    return *screen;
}

// A plain picture of the whole screen, R G B X.
cv::Mat filled_screen(const platform::Screen& screen, const cv::Scalar& colour) {
    // The picture is in pixels, points times scale: class 5 gives 375×667 points at scale 2, a Mat
    // of 1334 rows by 750 columns.
    return cv::Mat(static_cast<int>(screen.height * screen.scale), static_cast<int>(screen.width * screen.scale), CV_8UC4,
                   colour);
}

const cv::Scalar kLockScreen(10, 10, 14, 0);
const cv::Scalar kHomeScreen(40, 70, 120, 0);
const cv::Scalar kAppScreen(235, 235, 235, 0);
// A game with no board on this screen.
const cv::Scalar kGameScreen(24, 16, 32, 0);

std::uint32_t usage_of(HardwareButton button) {
    switch (button) {
    case HardwareButton::home: return platform::hid::kUsageMenu;
    case HardwareButton::volume_up: return platform::hid::kUsageVolumeIncrement;
    case HardwareButton::volume_down: return platform::hid::kUsageVolumeDecrement;
    }
    // Reached only for a value outside the enumerators; usage 0 is sent as is.
    return 0;
}

} // namespace

// apps_ is built from config_.pad_board before the check below, because config_ is declared, and
// so initialised, before apps_. The check relies on PAD, PADW, PAD7x6 and PAD5x4 being the
// contiguous run from PAD to PAD5x4 in GameType.
DeviceShell::DeviceShell(DeviceConfig config) : config_(std::move(config)), apps_(installed_apps(config_.pad_board)) {
    if (config_.pad_board < GameType::PAD || config_.pad_board > GameType::PAD5x4) {
        throw std::invalid_argument("the PAD app plays PAD, PADW, PAD7x6 or PAD5x4, not " +
                                    game_type_to_string(config_.pad_board));
    }
    const DeviceScreen device = screen_of(config_.screen_class);
    // The device starts on the home screen: its bundle is the main bundle and no app is in front.
    state_.change([&](platform::simulated::SimulatedDevice::State& state) {
        state.system_version = config_.system_version;
        state.model = device.model;
        state.screen = device.screen;
        state.main_bundle_path = kHomeScreenBundle;
        state.front.reset();
    });
    remove_staged_files(apps_, kHomeScreenBundle);
    install(apps_, config_.seed);
    install_bundle(kHomeScreenBundle, kHomeScreenIdentifier);
    if (config_.system_installed) install_system();
    if (config_.notification_center) distributed_center_.emplace();
}

// Each process ends as if killed: its libraries go while the device's
// centres and windows are still there.
DeviceShell::~DeviceShell() {
    // The map is taken out under the lock but ended outside it, since end_process waits on the
    // main queue and services_of needs mutex_ through process().
    std::map<std::string, Running, std::less<>> ended;
    {
        std::lock_guard lock(mutex_);
        ended.swap(running_);
    }
    for (auto& [identifier, running] : ended) end_process(std::move(running));
}

platform::NotificationCenters& DeviceShell::notification_centers(int pid) {
    return process(pid);
}

platform::Services DeviceShell::services_of(int pid) {
    return process(pid).services();
}

AppProcess& DeviceShell::process(int pid) {
    // A pid that no running app has, the home screen's included, gets the home screen's bundle.
    // Pids are never reused, so at most one entry matches.
    std::string bundle = kHomeScreenBundle;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [identifier, running] : running_) {
            if (running.pid == pid) bundle = app_bundle(running.app);
        }
    }
    // Entries are never erased, so a pid keeps the same AppProcess, made with its bundle as first
    // seen, even after its app is killed.
    std::lock_guard lock(processes_mutex_);
    auto& process = processes_[pid];
    if (!process) {
        process = std::make_unique<AppProcess>(*this, bundle, windows_.server_for(pid),
                                               distributed_center_ ? &*distributed_center_ : nullptr);
    }
    return *process;
}

bool DeviceShell::load_into_home_screen() {
    // The home screen's services are installed only while the library opens; with the process
    // lifetime it stays loaded.
    const platform::ScopedServices inside(services_of(kHomeScreenPid));
    return LoadedLibrary::open(kTweakLibrary, LoadedLibrary::Lifetime::process) != nullptr;
}

void DeviceShell::start_process(int pid) {
    platform::main_queue().run_and_wait([&] {
        AppProcess& started = process(pid);
        const platform::ScopedServices inside(started.services());
        // Declared after `inside`, so if the app was killed before the loop below keeps it, the
        // client is released while the process's services are still installed.
        std::unique_ptr<LoadedLibrary> client = LoadedLibrary::open(kClientLibrary, LoadedLibrary::Lifetime::until_released);
        {
            std::lock_guard lock(mutex_);
            for (auto& [identifier, running] : running_) {
                if (running.pid == pid) running.client = std::move(client);
            }
        }
        // Posted only after the client library is loaded, so code in the client can observe the
        // launch finishing.
        started.local().post(platform::kDidFinishLaunching);
    });
}

// The process's libraries go first, inside it, while its windows and
// centres are still there for their destructors.
void DeviceShell::end_process(Running ended) {
    if (ended.client) {
        // The client is released on the main queue inside its process's services; only afterwards
        // are its windows removed.
        platform::main_queue().run_and_wait([&] {
            const platform::ScopedServices inside(services_of(ended.pid));
            ended.client.reset();
        });
    }
    windows_.remove_process(ended.pid);
}

void DeviceShell::set_url_listener(std::function<void(const std::string&)> listener) {
    std::lock_guard lock(url_mutex_);
    url_listener_ = std::move(listener);
}

std::unique_ptr<platform::Subscription> DeviceShell::register_event_callback(platform::hid::EventCallback callback) {
    return event_callbacks_.add(std::move(callback));
}

void DeviceShell::deliver(platform::hid::Event event) {
    // The callbacks are taken at delivery time, so one registered after this call misses the
    // event; the event is posted, not waited for.
    platform::main_queue().post([callbacks = event_callbacks_.take(), event = std::move(event)] {
        decltype(event_callbacks_)::call(callbacks, event);
    });
}

void DeviceShell::button(HardwareButton button, bool down) {
    deliver(platform::hid::Event(platform::hid::KeyboardEvent{
        .usage_page = platform::hid::kUsagePageConsumer, .usage = usage_of(button), .down = down}));
}

bool DeviceShell::launch(std::string_view bundle_identifier) {
    // Stays 0 when the app already runs, so an app brought back to the front is neither
    // reinstalled nor reinjected.
    int started = 0;
    {
        std::lock_guard lock(mutex_);
        if (!launch_locked(bundle_identifier, started)) return false;
    }
    // Done outside the lock, since start_process waits on the main queue and process() locks
    // mutex_. find_app cannot be null here because launch_locked succeeded.
    if (started != 0) {
        install_bundle(app_bundle(*find_app(bundle_identifier)), std::string(bundle_identifier));
        if (config_.injection) start_process(started);
    }
    return true;
}

const InstalledApp* DeviceShell::find_app(std::string_view bundle_identifier) const {
    const auto app = std::find_if(apps_.begin(), apps_.end(),
                                  [&](const InstalledApp& each) { return each.bundle_identifier == bundle_identifier; });
    return app == apps_.end() ? nullptr : &*app;
}

bool DeviceShell::launch_locked(std::string_view bundle_identifier, int& started) {
    const InstalledApp* app = find_app(bundle_identifier);
    if (!app) return false;
    if (!running_.contains(bundle_identifier)) {
        // Pids count up from 301 and are never given back.
        Running process{next_pid_++, *app, nullptr, nullptr};
        started = process.pid;
        if (app->game != GameType::NoGame) {
            // Without a board on this screen the game still runs, on the usual grid.
            const auto geometry = BoardGeometry::of(app->game, config_.screen_class);
            // A board absent on this screen class falls back to 6 columns by 5 rows.
            const int cols = geometry ? geometry->cols : 6;
            const int rows = geometry ? geometry->rows : 5;
            process.game = std::make_shared<EmulatedGame>(
                app->game,
                starting_game(app->game, cols, rows, config_.scenario, config_.seed + launches_++, config_.timing),
                geometry);
        }
        // Keyed by bundle identifier, so each app runs in at most one process.
        running_.emplace(app->bundle_identifier, std::move(process));
    }
    front_ = app->bundle_identifier;
    show_front_locked();
    return true;
}

bool DeviceShell::launch(GameType game) {
    for (const InstalledApp& app : apps_) {
        // The first installed app playing that game is the one launched.
        if (app.game == game) return launch(app.bundle_identifier);
    }
    return false;
}

void DeviceShell::go_home() {
    std::lock_guard lock(mutex_);
    // An empty front_ matches no running app, so the home screen shows.
    front_.clear();
    show_front_locked();
}

void DeviceShell::set_locked(bool locked) {
    state_.change([&](auto& state) { state.locked = locked; });
}

void DeviceShell::set_orientation(int orientation) {
    state_.change([&](auto& state) { state.front_orientation = orientation; });
}

std::shared_ptr<EmulatedGame> DeviceShell::front_game() {
    std::lock_guard lock(mutex_);
    const Running* front = front_locked();
    return front ? front->game : nullptr;
}

int DeviceShell::pid_of(std::string_view bundle_identifier) {
    std::lock_guard lock(mutex_);
    const auto found = running_.find(bundle_identifier);
    return found == running_.end() ? 0 : found->second.pid;
}

std::shared_ptr<EmulatedGame> DeviceShell::game_of(int pid) {
    std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(running_.begin(), running_.end(), [pid](const auto& each) { return each.second.pid == pid; });
    return found == running_.end() ? nullptr : found->second.game;
}

const DeviceShell::Running* DeviceShell::front_locked() const {
    const auto found = running_.find(front_);
    return found == running_.end() ? nullptr : &found->second;
}

// What the home screen reports as the front app, and the windows on
// screen, follow front_.
void DeviceShell::show_front_locked() {
    const Running* front = front_locked();
    // The windows' front process and the reported front app are both set from the same lookup, so
    // they agree.
    windows_.set_front_process(front ? std::optional(front->pid) : std::nullopt);
    state_.change([&](auto& state) {
        state.front.reset();
        if (front) state.front = {front->pid, front->app.bundle_identifier, front->app.data_container};
    });
}

void DeviceShell::signal(int pid, platform::ProcessSignal signal) {
    std::optional<Running> ended;
    {
        std::lock_guard lock(mutex_);
        const auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& each) { return each.second.pid == pid; });
        if (it == running_.end()) return;
        Running& app = it->second;
        switch (signal) {
        case platform::ProcessSignal::stop:
            // Stop and resume reach only the game; an app without one ignores them.
            if (app.game) app.game->stop();
            break;
        case platform::ProcessSignal::resume:
            if (app.game) app.game->resume();
            break;
        case platform::ProcessSignal::kill:
            if (app.game) app.game->stop();
            // A killed front app leaves the home screen in front; the Running entry moves out and
            // is ended after the lock goes.
            if (front_ == it->first) front_.clear();
            ended.emplace(std::move(app));
            running_.erase(it);
            show_front_locked();
            break;
        }
    }
    if (ended) end_process(std::move(*ended));
}

void DeviceShell::touch(const platform::hid::DigitizerEvent& event) {
    // Delivered before the lock check: HID callbacks see touches even on a locked screen.
    deliver(platform::hid::Event(event));
    if (state_.state().locked) return;
    const platform::Screen shown = state_.state().screen;
    for (const platform::hid::FingerEvent& finger : event.fingers) {
        // Finger coordinates are fractions of the screen: x 0.5 on a 375-point width lands at
        // 187.5 points.
        route(finger, Point(finger.x * shown.width, finger.y * shown.height), event.sender_id.has_value());
    }
}

void DeviceShell::route(const platform::hid::FingerEvent& finger, const Point& point, bool synthetic) {
    using platform::ui::TouchPhase;
    std::optional<Finger> known;
    {
        std::lock_guard lock(fingers_mutex_);
        // A copy is taken; a lift removes the entry here, before routing, so the finger's number
        // and target come only from the copy.
        if (const auto found = fingers_.find(finger.identity); found != fingers_.end()) known = found->second;
        if (!finger.touch) fingers_.erase(finger.identity);
    }
    // A lift of a finger never seen down goes nowhere.
    if (!known && !finger.touch) return;
    // A lift is ended, a known finger moving is moved, and a new finger is began.
    ScreenTouch routed{.phase = !finger.touch ? TouchPhase::ended : known ? TouchPhase::moved : TouchPhase::began,
                       .point = point,
                       .synthetic = synthetic,
                       .on_window = false,
                       .covered = false,
                       .game = nullptr};
    if (!known) {
        known = Finger{};
        // Windows get the first chance, and only when any are shown; otherwise the finger belongs
        // to whatever game is in front now, which may be none.
        known->on_window = windows_.shows_windows() && touch_windows(finger.identity, TouchPhase::began, point);
        if (!known->on_window) known->game = front_game();
        std::lock_guard lock(fingers_mutex_);
        // Numbers run from 1 across all fingers, those on windows included.
        known->number = ++touches_;
        fingers_[finger.identity] = *known;
    } else if (known->on_window) {
        // A cancelled lift acts on no control.
        const bool cancelled = !finger.touch && (finger.event_mask & platform::hid::kMaskCancel) != 0;
        // A window finger follows its window even once the finger is off it.
        touch_windows(finger.identity, cancelled ? TouchPhase::cancelled : routed.phase, point);
    } else if (known->game && known->game != front_game()) {
        // Its app left the front: the game loses the finger, once.
        known->game->finger_up();
        tell({known->number, TouchPhase::cancelled, point, synthetic, false, false, known->game});
        known->game.reset();
        std::lock_guard lock(fingers_mutex_);
        if (const auto found = fingers_.find(finger.identity); found != fingers_.end()) found->second.game.reset();
    }
    routed.number = known->number;
    routed.on_window = known->on_window;
    routed.game = known->game;
    if (routed.game) {
        // Not computed on began: a finger reaching a game at touch-down was refused by every
        // window.
        if (routed.phase != TouchPhase::began) routed.covered = windows_.shows_windows() && window_over(point);
        switch (routed.phase) {
        case TouchPhase::began: routed.game->finger_down(point, routed.number); break;
        case TouchPhase::ended: routed.game->finger_up(); break;
        default: routed.game->finger_move(point); break;
        }
    }
    // Every routed event reaches the listener, even one that reaches no window and no game.
    tell(routed);
}

void DeviceShell::tell(const ScreenTouch& touch) {
    std::lock_guard lock(touch_listener_mutex_);
    if (touch_listener_) touch_listener_(touch);
}

void DeviceShell::set_touch_listener(std::function<void(const ScreenTouch&)> listener) {
    std::lock_guard lock(touch_listener_mutex_);
    touch_listener_ = std::move(listener);
}

bool DeviceShell::runs(const std::shared_ptr<EmulatedGame>& game) {
    std::lock_guard lock(mutex_);
    return std::any_of(running_.begin(), running_.end(), [&](const auto& each) { return each.second.game == game; });
}

bool DeviceShell::touch_windows(std::uint32_t finger, platform::ui::TouchPhase phase, const Point& point) {
    bool taken = false;
    // Blocks until the main queue has run the hit test; the caller must not hold anything the main
    // queue waits for.
    platform::main_queue().run_and_wait([&] {
        taken = windows_.touch(finger, phase, {point.x, point.y}, platform::ui::now_seconds());
    });
    return taken;
}

bool DeviceShell::window_over(const Point& point) {
    bool over = false;
    platform::main_queue().run_and_wait([&] { over = windows_.takes_touch({point.x, point.y}); });
    return over;
}

std::string DeviceShell::system_version() { return state_.system_version(); }
std::string DeviceShell::model() { return state_.model(); }
std::string DeviceShell::main_bundle_path() { return state_.main_bundle_path(); }
std::vector<std::string> DeviceShell::preferred_languages() { return state_.preferred_languages(); }
bool DeviceShell::is_locked() { return state_.is_locked(); }
std::optional<platform::FrontApplication> DeviceShell::front_application() { return state_.front_application(); }
int DeviceShell::front_application_orientation() { return state_.front_application_orientation(); }
void DeviceShell::set_status_bar_orientation(int orientation) { state_.set_status_bar_orientation(orientation); }
void DeviceShell::set_device_orientation(int orientation) { state_.set_device_orientation(orientation); }
void DeviceShell::keep_awake() { state_.keep_awake(); }
platform::Screen DeviceShell::screen() { return state_.screen(); }
bool DeviceShell::can_open_url(const std::string& url) { return state_.can_open_url(url); }
void DeviceShell::open_url(const std::string& url) {
    state_.open_url(url);
    std::lock_guard lock(url_mutex_);
    // The listener runs under url_mutex_, on the thread that opened the URL.
    if (url_listener_) url_listener_(url);
}

cv::Mat DeviceShell::screenshot() {
    const platform::Screen shown = state_.screen();
    // A locked device shows only the lock colour, without windows.
    if (state_.is_locked()) return filled_screen(shown, kLockScreen);
    cv::Mat screen = front_screen();
    // On the main queue the windows' latest changes are drawn first; other
    // threads see them as last drawn.
    if (platform::main_queue().is_main_thread()) platform::ui::Window::display_all();
    // Windows are drawn over the front screen, the width in points fixing their scale.
    windows_.compose(screen, shown.width);
    return screen;
}

ScreenLook DeviceShell::look() {
    if (platform::main_queue().is_main_thread()) platform::ui::Window::display_all();
    // The windows' change count stands for the windows, so any change to them makes two looks
    // differ.
    ScreenLook look{.screen = state_.screen(), .locked = state_.is_locked(), .windows = windows_.changes()};
    std::shared_ptr<EmulatedGame> game;
    {
        std::lock_guard lock(mutex_);
        if (const Running* front = front_locked()) {
            look.front = front->app.bundle_identifier;
            game = front->game;
        }
    }
    // Only a game with a board on this screen contributes its view, matching front_screen drawing
    // a plain screen otherwise.
    if (game && game->geometry()) look.game = game->view();
    return look;
}

cv::Mat DeviceShell::front_screen() {
    const platform::Screen shown = state_.screen();
    std::shared_ptr<EmulatedGame> game;
    std::uint64_t frame = 0;
    {
        std::lock_guard lock(mutex_);
        const Running* front = front_locked();
        if (!front) return filled_screen(shown, kHomeScreen);
        if (!front->game) return filled_screen(shown, kAppScreen);
        game = front->game;
        // Each drawn game frame takes the next frame number, which the picture uses for its grain.
        frame = ++frames_;
    }
    // Drawn outside the lock: touches go on meanwhile.
    if (!game->geometry()) return filled_screen(shown, kGameScreen);
    return draw_game_screen(game->type(), config_.screen_class, game->view(), frame);
}

} // namespace qn::emulator
