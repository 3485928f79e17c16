#pragma once

#include "emulator/device-shell.h"
#include "emulator/qn-device/script.h"
#include "qn/struct/basic-types.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace qn::emulator {

// The keys of the window, as its title and the help list them.
inline constexpr const char* kWindowKeys = "H home, Up/Down volume, A gesture, T three fingers, F frame";

struct WindowOptions {
    // Each screen pixel one desktop pixel, rather than the screen scaled to fit the desktop.
    bool pixel_exact = false;
    // Where the frame key writes its PNGs; the current folder when empty.
    std::filesystem::path frames{};
    // Whether the run was asked to end some other way (a signal): the
    // window then closes as when its close button is pressed.
    std::function<bool()> closing{};
};

// The emulated screen in a desktop window, on the real clock: the mouse is
// a finger and keys stand for the buttons and gestures, each done as the
// script action of the same name does it. Every call on one thread, the
// one that opened the window; the screen is taken on the main queue.
class DeviceWindow {
public:
    using Say = std::function<void(const std::string&)>;
    // Runs on the main queue before each frame: takes in what happened,
    // and says whether the loop plays.
    using Watch = std::function<bool()>;

    // Null, with the reason in `error`, when no window can open (no display).
    static std::unique_ptr<DeviceWindow> open(DeviceShell& shell, WindowOptions options, Watch watch, Say say,
                                              std::string& error);
    ~DeviceWindow();

    bool is_open() const { return open_; }
    // Window pixels per screen pixel.
    double scale() const { return scale_; }

    // One beat of the display: the session takes in what happened, and a
    // frame is drawn when the screen changed since the last one.
    void beat();
    // Draws one frame: the screen as shown now, scaled into the window.
    void draw();
    // Shows the screen for `seconds`, input left waiting: at each beat the
    // session takes in what happened, and a frame is drawn only when the
    // screen changed (or the desktop uncovered the window). Returns sooner
    // once the window is closed.
    void show_for(double seconds);
    // Does what the waiting input asks through `runner`; false once the
    // window is closed.
    bool take_input(ScriptRunner& runner);
    // Shows the screen and takes input until the window is closed; between
    // beats it waits for the person.
    void run(ScriptRunner& runner);
    // The frames drawn a second while the loop played, or over the whole
    // time when it never played: the screen's changes, at most the beat.
    std::string frame_rate_line() const;

    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;

private:
    DeviceWindow(DeviceShell& shell, WindowOptions options, Watch watch, Say say);
    std::string create();
    // The time to the next beat: the display's frame time while the screen
    // changes or the person acts, longer once it has been still a while.
    double beat_interval(double at) const;
    // Told of each event as SDL queues it: an uncovered window is drawn again.
    static int watch_event(void* window, SDL_Event* event);
    void handle(const SDL_Event& event, ScriptRunner& runner);
    void key(int keycode, ScriptRunner& runner);
    void lift_finger(ScriptRunner& runner);
    // The screen point under a point of the window, kept on the screen.
    Point screen_point(int x, int y) const;
    std::filesystem::path next_frame_path();
    bool asked_to_close() const { return options_.closing && options_.closing(); }

    DeviceShell& shell_;
    const WindowOptions options_;
    const Watch watch_;
    const Say say_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int pixel_width_ = 0;
    int pixel_height_ = 0;
    double scale_ = 1;
    bool open_ = true;
    bool finger_down_ = false;
    Point pointer_;
    int frame_number_ = 0;
    // The beat when the display does not say its rate.
    static constexpr double kDefaultBeatSeconds = 1.0 / 60;
    // Over a screen still this long the window looks at it ten times a
    // second: a change then shows within a tenth of a second, and from
    // then on at the display's rate.
    static constexpr double kQuietAfterSeconds = 1;
    static constexpr double kQuietBeatSeconds = 0.1;
    // The display's frame time: the window looks at the screen as often.
    double beat_seconds_ = kDefaultBeatSeconds;
    double next_frame_ = 0;
    // What the last frame showed; nothing before the first or once uncovered.
    std::optional<ScreenLook> drawn_;
    std::atomic<bool> uncovered_{false};
    // When the screen last changed or the person last acted.
    double changed_ = 0;
    double last_beat_ = 0;
    long frames_ = 0;
    double seconds_ = 0;
    long frames_playing_ = 0;
    double seconds_playing_ = 0;
};

} // namespace qn::emulator
