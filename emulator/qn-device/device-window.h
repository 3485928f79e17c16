#pragma once

#include "emulator/device-shell.h"
#include "emulator/qn-device/script.h"
#include "qn/struct/basic-types.h"

#include <filesystem>
#include <functional>
#include <memory>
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

    // Draws one frame: the screen as shown now, scaled into the window.
    void draw();
    // Draws frames for `seconds`, input left waiting; returns sooner once
    // the window is closed.
    void show_for(double seconds);
    // Does what the waiting input asks through `runner`; false once the
    // window is closed.
    bool take_input(ScriptRunner& runner);
    // Shows the screen and takes input until the window is closed.
    void run(ScriptRunner& runner);
    // The frames drawn a second while the loop played, or over the whole
    // time when it never played.
    std::string frame_rate_line() const;

    DeviceWindow(const DeviceWindow&) = delete;
    DeviceWindow& operator=(const DeviceWindow&) = delete;

private:
    DeviceWindow(DeviceShell& shell, WindowOptions options, Watch watch, Say say);
    std::string create();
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
    double next_frame_ = 0;
    double last_drawn_ = 0;
    long frames_ = 0;
    double seconds_ = 0;
    long frames_playing_ = 0;
    double seconds_playing_ = 0;
};

} // namespace qn::emulator
