#pragma once

#include "emulator/app-process.h"
#include "emulator/emulated-game.h"
#include "emulator/gesture-dispatch.h"
#include "emulator/installed-apps.h"
#include "emulator/loaded-library.h"
#include "qn/platform/callback_list.h"
#include "emulator/scenario.h"
#include "qn/platform/device.h"
#include "qn/platform/hid_events.h"
#include "qn/platform/in_process_notification_center.h"
#include "qn/platform/memory_pasteboard.h"
#include "qn/platform/process.h"
#include "qn/platform/ui/touch.h"
#include "qn/platform/ui/window_server.h"
#include "qn/platform/virtual/simulated_device.h"
#include "qn/platform/virtual/window_screen.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace qn::emulator {

struct DeviceConfig {
    std::uint8_t screen_class = 5;
    std::string system_version = "9.3.2";
    // The board the PAD app plays: PAD, PADW, PAD7x6 or PAD5x4.
    GameType pad_board = GameType::PAD;
    // Every launch of a game starts a new board from this and the launch count.
    std::uint64_t seed = 1;
    GameTiming timing{};
    // Whether the gesture-dispatch library is installed.
    bool gesture_dispatch = true;
    // Whether processes can look up the system-wide notification centre.
    bool notification_center = true;
    // The share of banner requests each advertising network fills, 0 to 1.
    double admob_fill = 1;
    double vpon_fill = 1;
    // The screen TOS starts on.
    Scenario scenario = Scenario::normal;
    // The system's package is installed: its resource bundle and libraries are in place.
    bool system_installed = true;
    // Whether the injection framework loads the client library into each
    // app the device launches.
    bool injection = false;
};

enum class HardwareButton { home, volume_up, volume_down };

// What the screen shows, short of drawing it: two equal looks give the
// same screenshot but for the grain of the game's picture.
struct ScreenLook {
    platform::Screen screen{};
    bool locked = false;
    // The front app; empty on the home screen.
    std::string front{};
    // The front game's board as shown, when it shows one.
    std::optional<GameView> game{};
    // The windows over it, as WindowScreen::changes() counts them.
    std::uint64_t windows = 0;

    bool operator==(const ScreenLook&) const = default;
};

// A finger on the screen as the device routed it, for whoever watches.
struct ScreenTouch {
    // Each finger that comes down takes the next number, from 1, until it
    // lifts; the game's turn carries the number of the touch that made it.
    std::uint64_t number = 0;
    // Cancelled: the app of the game that had the finger left the front.
    platform::ui::TouchPhase phase = platform::ui::TouchPhase::began;
    Point point{};
    // Marked with the sender that made it: sent by software, not a person.
    bool synthetic = false;
    // A window took the finger where it came down.
    bool on_window = false;
    // A finger on a game: a window on screen now lies over it and would
    // take a finger that came down there.
    bool covered = false;
    // The game the finger reaches; null when none does.
    std::shared_ptr<EmulatedGame> game;
};

// The emulated device as the system sees it through the platform's device
// interface: the screen of a screen class, the installed apps with their
// data containers under the device root (made when the shell is built),
// the front app, lock state and orientation, the windows of its processes
// over the front app, the notification centres and the general pasteboard.
// Process signals and touches reach the running apps through signal() and
// touch(); every touch and button press also reaches the HID event
// callbacks. The buttons do nothing else: the front app stays.
class DeviceShell final : public platform::Device {
public:
    // The home screen's process, which the system runs in.
    static constexpr int kHomeScreenPid = 50;
    static constexpr const char* kHomeScreenBundle = "/System/Library/CoreServices/SpringBoard.app";
    static constexpr const char* kHomeScreenIdentifier = "com.apple.springboard";

    explicit DeviceShell(DeviceConfig config = {});
    ~DeviceShell() override;

    const std::vector<InstalledApp>& apps() const { return apps_; }
    // As the injection framework does when the home screen starts: the
    // tweak library into the home screen's process, for good. Main thread.
    // False when it cannot be loaded.
    bool load_into_home_screen();
    // Starts the app unless it runs, and brings it to the front; false for
    // an app that is not installed. A new process gets the client library
    // when the device injects it, then the app posts that it finished
    // launching. Not on the main thread while holding what it waits for.
    bool launch(std::string_view bundle_identifier);
    bool launch(GameType game);
    // The home screen comes to the front; the apps keep running.
    void go_home();
    void set_locked(bool locked);
    // How the front app is turned, in the device's numbering.
    void set_orientation(int orientation);
    // The rest of the device's state (version, languages, URL handlers...).
    platform::simulated::SimulatedDevice& state() { return state_; }
    // The gesture-dispatch library's registry; null when it is not installed.
    GestureDispatch* gesture_dispatch() { return config_.gesture_dispatch ? &gestures_ : nullptr; }

    // Null when no game is in front.
    std::shared_ptr<EmulatedGame> front_game();
    // 0 when the app does not run.
    int pid_of(std::string_view bundle_identifier);
    // The game of the running process; null when none runs with that id or
    // it plays no game.
    std::shared_ptr<EmulatedGame> game_of(int pid);

    // The window server of a process of the device (the home screen's or a
    // running app's): its windows show over the front app and leave with it.
    platform::ui::WindowServer& window_server(int pid) { return windows_.server_for(pid); }
    platform::simulated::WindowScreen& windows() { return windows_; }

    // The notification centres as a process of the device reaches them.
    platform::NotificationCenters& notification_centers(int pid);
    // What the code of a process reaches of the platform, to install while it runs.
    platform::Services services_of(int pid);
    // Told of each URL the device is asked to open.
    void set_url_listener(std::function<void(const std::string& url)> listener);
    platform::Pasteboard& pasteboard() { return pasteboard_; }

    void signal(int pid, platform::ProcessSignal signal);
    std::unique_ptr<platform::Subscription> register_event_callback(platform::hid::EventCallback callback);
    // A hardware button goes down or comes up.
    void button(HardwareButton button, bool down);
    // A digitizer event at the screen, unless the device is locked: each
    // finger goes to the topmost window on screen whose hit test takes it
    // where it comes down, else to the front game, for as long as it stays
    // down; a game whose app leaves the front meanwhile has it cancelled,
    // as a lift, at its next event. A lift marked cancelled is a cancelled
    // touch for a window, a lift for a game.
    void touch(const platform::hid::DigitizerEvent& event);
    // Told of each finger as it is routed, on the thread that touches.
    void set_touch_listener(std::function<void(const ScreenTouch&)> listener);
    // Whether the game's app still runs; a killed app's game stands still.
    bool runs(const std::shared_ptr<EmulatedGame>& game);

    // platform::Device
    std::string system_version() override;
    std::string model() override;
    std::string main_bundle_path() override;
    std::vector<std::string> preferred_languages() override;
    bool is_locked() override;
    std::optional<platform::FrontApplication> front_application() override;
    int front_application_orientation() override;
    void set_status_bar_orientation(int orientation) override;
    void set_device_orientation(int orientation) override;
    void keep_awake() override;
    platform::Screen screen() override;
    // The lock screen, the home screen, or the front app as it is drawn now.
    cv::Mat screenshot() override;
    // What screenshot() would show now. On the main queue the windows'
    // latest changes are drawn first, as for a screenshot.
    ScreenLook look();
    bool can_open_url(const std::string& url) override;
    void open_url(const std::string& url) override;

private:
    struct Finger {
        std::uint64_t number = 0;
        bool on_window = false;
        std::shared_ptr<EmulatedGame> game;
    };
    struct Running {
        int pid = 0;
        InstalledApp app;
        std::shared_ptr<EmulatedGame> game;
        // Injected at launch, unloaded when the process ends.
        std::unique_ptr<LoadedLibrary> client;
    };

    const Running* front_locked() const;
    // Null for an app that is not installed.
    const InstalledApp* find_app(std::string_view bundle_identifier) const;
    // `started`: the new process's id, 0 when the app ran already.
    bool launch_locked(std::string_view bundle_identifier, int& started);
    void show_front_locked();
    cv::Mat front_screen();
    // Whether a window takes the finger: on the main queue, which the windows live on.
    bool touch_windows(std::uint32_t finger, platform::ui::TouchPhase phase, const Point& point);
    // Whether a window on screen would take a finger coming down at the point.
    bool window_over(const Point& point);
    // The finger's event to the window or the game that has it, told to the listener.
    void route(const platform::hid::FingerEvent& finger, const Point& point, bool synthetic);
    void tell(const ScreenTouch& touch);
    // To the HID event callbacks, on the main queue.
    void deliver(platform::hid::Event event);
    AppProcess& process(int pid);
    // The client into a new process, then its launch is over.
    void start_process(int pid);
    void end_process(Running ended);

    const DeviceConfig config_;
    const std::vector<InstalledApp> apps_;
    platform::simulated::SimulatedDevice state_;
    std::mutex mutex_;
    std::map<std::string, Running, std::less<>> running_;
    std::string front_;
    int next_pid_ = 301;
    std::uint64_t launches_ = 0;
    std::uint64_t frames_ = 0;
    // The home screen's windows lie above the apps'.
    platform::simulated::WindowScreen windows_{kHomeScreenPid};
    GestureDispatch gestures_;
    std::mutex fingers_mutex_;
    // Fingers down by identity, and where each goes.
    std::map<std::uint32_t, Finger> fingers_;
    std::uint64_t touches_ = 0;
    std::mutex touch_listener_mutex_;
    std::function<void(const ScreenTouch&)> touch_listener_;
    std::optional<platform::InProcessNotificationCenter> distributed_center_;
    std::mutex processes_mutex_;
    // Kept for the device's life: observers of a process may outlive it.
    std::map<int, std::unique_ptr<AppProcess>> processes_;
    std::mutex url_mutex_;
    std::function<void(const std::string&)> url_listener_;
    platform::MemoryPasteboard pasteboard_;
    platform::CallbackList<platform::hid::Event> event_callbacks_;
};

} // namespace qn::emulator
