/*
 * Shows the emulated screen in an SDL desktop window, turns the mouse into a finger and keys into
 * script actions, and paces drawing to the display's refresh. open checks for a display and starts
 * SDL video, then create sizes the window, renderer and a streaming texture at the screen's pixel
 * size, and the destructor undoes both. run alternates take_input, which hands events through
 * handle to the device or a ScriptRunner, with show_for, which calls beat whenever next_frame_
 * comes due. beat fetches the session's watch result and the screen's look on the main queue, and
 * draws only when the look differs from drawn_. The SDL event watch forces a redraw through
 * uncovered_ whenever the desktop exposes the window.
 */
#include "emulator/qn-device/device-window.h"

#include "command-line/counted.h"
#include "emulator/qn-device/device-actions.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qn::emulator {
namespace {

// The share of the desktop a fitted window may take, leaving room for its frame.
constexpr double kDesktopShare = 0.9;

// Seconds on the steady clock from an unspecified epoch: only differences between its values mean
// anything, as next_frame_, changed_ and last_beat_ use them.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The script action a key stands for; the window fills in where and which file.
std::optional<ScriptAction> action_of_key(SDL_Keycode key) {
    using Kind = ScriptAction::Kind;
    // Any other key gives nullopt, and key() then does nothing.
    switch (key) {
    case SDLK_h: return ScriptAction{.kind = Kind::key, .button = HardwareButton::home};
    case SDLK_UP: return ScriptAction{.kind = Kind::key, .button = HardwareButton::volume_up};
    case SDLK_DOWN: return ScriptAction{.kind = Kind::key, .button = HardwareButton::volume_down};
    case SDLK_a: return ScriptAction{.kind = Kind::activator};
    case SDLK_t: return ScriptAction{.kind = Kind::three_finger};
    case SDLK_f: return ScriptAction{.kind = Kind::frame};
    default: return std::nullopt;
    }
}

// True only for a variable set to a non-empty value, so DISPLAY= counts as not named.
bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// SDL falls back to drawing off screen when no display answers; only a
// person who asks for that driver by name (a test, a benchmark) gets it.
bool on_a_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool unseen = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    // With SDL_VIDEODRIVER=offscreen asked and granted this is true; with it unset and SDL landing
    // on dummy it is false, and open() reports that none answered.
    return !unseen || (asked && SDL_strcmp(asked, driver) == 0);
}

std::vector<std::string> loaded_libraries() {
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* names) {
            auto& found = *static_cast<std::vector<std::string>*>(names);
            // The loader calls back once per loaded object, and returning 0 keeps it going; empty
            // names are skipped, and paths are kept as the loader gives them, to be compared as
            // strings with `before`.
            if (info->dlpi_name && *info->dlpi_name) found.emplace_back(info->dlpi_name);
            return 0;
        },
        &loaded);
    return loaded;
}

// The libraries SDL loaded for the display, the OpenGL driver among them,
// stay loaded until the process ends instead of going at SDL_Quit: what
// they keep for good is then named by its library in a leak report. Those
// loaded `before` SDL go as their owners unload them (the device's own go
// with its processes).
void keep_libraries_loaded_since(const std::vector<std::string>& before) {
    for (const std::string& library : loaded_libraries()) {
        if (std::find(before.begin(), before.end(), library) != before.end()) continue;
        ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

// Centred, a window larger than the desktop would begin above or left of
// it: its top left corner goes on the desktop, and the person is told
// what lies off it.
SDL_Point placed_larger(const SDL_Rect& desktop, int width, int height, const DeviceWindow::Say& say) {
    // Only called when size exceeds room, so the difference is positive before the cast.
    const auto beyond = [](int size, int room) { return static_cast<std::size_t>(size - room); };
    std::string off;
    if (height > desktop.h) off = command_line::counted(beyond(height, desktop.h), "row", "rows") + " at its foot";
    if (width > desktop.w) {
        off += (off.empty() ? "" : " and ") + command_line::counted(beyond(width, desktop.w), "column", "columns") +
               " at its right";
    }
    say("window: " + std::to_string(width) + " x " + std::to_string(height) + " pixels do not fit the desktop's " +
        std::to_string(desktop.w) + " x " + std::to_string(desktop.h) + ": its top left corner is on the desktop, " +
        off + " off it (without --pixel-exact it is scaled to fit)");
    // With a 1920 x 1080 desktop at 0,0 and a 1170 x 2532 window, 1452 rows are said to be off at
    // its foot, x is (1920 - 1170) / 2 = 375 and y is max(0, negative) = 0.
    return {desktop.x + std::max(0, (desktop.w - width) / 2), desktop.y + std::max(0, (desktop.h - height) / 2)};
}

} // namespace

std::unique_ptr<DeviceWindow> DeviceWindow::open(DeviceShell& shell, WindowOptions options, Watch watch, Say say,
                                                 std::string& error) {
    // Asked before SDL looks, which would report each display it cannot reach.
    if (!named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) {
        error = "--window needs a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    // With only an X display named, SDL need not look for Wayland.
    if (!named("SDL_VIDEODRIVER") && !named("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Taken before SDL_Init, so the libraries SDL then loads are exactly those missing from
    // `before`.
    const std::vector<std::string> before = loaded_libraries();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("--window needs a display: ") + SDL_GetError();
        return nullptr;
    }
    // SDL_Init can succeed on a fallback driver with no screen; SDL_Quit is called here because no
    // window exists yet whose destructor would call it.
    if (!on_a_display()) {
        SDL_Quit();
        error = "--window needs a display: none answered";
        return nullptr;
    }
    std::unique_ptr<DeviceWindow> window(new DeviceWindow(shell, std::move(options), std::move(watch), std::move(say)));
    // On failure the unique_ptr deletes the window, and its destructor destroys what create made
    // and quits SDL.
    error = window->create();
    if (!error.empty()) return nullptr;
    // Only once a window exists, so the display's OpenGL driver is among the new libraries.
    keep_libraries_loaded_since(before);
    return window;
}

DeviceWindow::DeviceWindow(DeviceShell& shell, WindowOptions options, Watch watch, Say say)
    : shell_(shell), options_(std::move(options)), watch_(std::move(watch)), say_(std::move(say)) {}

DeviceWindow::~DeviceWindow() {
    // The watch is removed before SDL_Quit, so no watch call can reach this object once it is
    // gone; objects go in the reverse of the order create makes them.
    SDL_DelEventWatch(&DeviceWindow::watch_event, this);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

std::string DeviceWindow::create() {
    const platform::Screen screen = shell_.screen();
    // A screen of 390 x 844 points at scale 3 gives 1170 x 2532 pixels; the texture has this size
    // whatever the window's.
    pixel_width_ = static_cast<int>(screen.width * screen.scale);
    pixel_height_ = static_cast<int>(screen.height * screen.scale);
    SDL_Rect desktop;
    const bool known_desktop = SDL_GetDisplayUsableBounds(0, &desktop) == 0;
    if (!options_.pixel_exact && known_desktop) {
        // Never above 1, so a small screen is never enlarged. For that screen on a 1920 x 1080
        // usable desktop, 0.9 x 1920 / 1170 ≈ 1.48 and 0.9 x 1080 / 2532 ≈ 0.38, so the window is
        // about 449 x 972; without bounds or with --pixel-exact scale_ stays 1.
        scale_ = std::min({1.0, kDesktopShare * desktop.w / pixel_width_, kDesktopShare * desktop.h / pixel_height_});
    }
    const int width = static_cast<int>(pixel_width_ * scale_);
    const int height = static_cast<int>(pixel_height_ * scale_);
    SDL_Point at{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
    // A scaled window is at most 0.9 of the desktop, so only a pixel-exact window can be too large
    // and be placed here.
    if (known_desktop && (width > desktop.w || height > desktop.h)) at = placed_larger(desktop, width, height, say_);
    // Set before the texture is created, since SDL reads this hint then: nearest keeps each pixel
    // sharp at 1:1, linear smooths a shrunk screen.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scale_ == 1 ? "nearest" : "linear");
    const std::string title = std::string("qn-device - mouse: finger, ") + kWindowKeys;
    window_ = SDL_CreateWindow(title.c_str(), at.x, at.y, width, height, 0);
    // Each step runs only after the one before succeeded, so a null texture_ covers all three
    // failures and SDL_GetError names the last.
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, pixel_width_,
                                     pixel_height_);
    }
    if (!texture_) return std::string("cannot open the window: ") + SDL_GetError();
    SDL_DisplayMode mode;
    // A 144 Hz mode gives a beat of about 6.9 ms; a rate of 0 keeps the 1/60 default.
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) beat_seconds_ = 1.0 / mode.refresh_rate;
    SDL_AddEventWatch(&DeviceWindow::watch_event, this);
    // The first beat is due at once.
    next_frame_ = now();
    return {};
}

int DeviceWindow::watch_event(void* window, SDL_Event* event) {
    // As an event watch its result filters nothing; the event still reaches the queue.
    if (event->type != SDL_WINDOWEVENT) return 0;
    switch (event->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    // Only raises the flag; the next beat clears it and draws even an unchanged screen.
    case SDL_WINDOWEVENT_SIZE_CHANGED: static_cast<DeviceWindow*>(window)->uncovered_ = true; break;
    default: break;
    }
    return 0;
}

void DeviceWindow::beat() {
    bool playing = false;
    ScreenLook look;
    // This thread waits while the main queue, where the session lives, runs both calls.
    platform::main_queue().run_and_wait([&] {
        playing = watch_();
        look = shell_.look();
    });
    const double at = now();
    // The first beat only records its time, so the counted seconds start there.
    if (last_beat_ > 0) {
        seconds_ += at - last_beat_;
        if (playing) seconds_playing_ += at - last_beat_;
    }
    last_beat_ = at;
    // A still screen costs a look at it, no frame.
    if (uncovered_.exchange(false)) drawn_.reset();
    // Before the first frame, or after an uncover reset, drawn_ is empty and unequal to any look,
    // so a frame is drawn.
    if (drawn_ == look) return;
    draw();
    drawn_ = std::move(look);
    // Set only when something was drawn; beat_interval measures stillness from here.
    changed_ = at;
    ++frames_;
    if (playing) ++frames_playing_;
}

void DeviceWindow::draw() {
    const cv::Mat screen = screen_as_shown(shell_);
    // A screen of another size leaves the texture as it was, and the last frame is presented
    // again, stretched over the whole window by the null rectangles.
    if (screen.cols == pixel_width_ && screen.rows == pixel_height_) {
        SDL_UpdateTexture(texture_, nullptr, screen.data, static_cast<int>(screen.step));
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void DeviceWindow::show_for(double seconds) {
    const double end = now() + seconds;
    for (;;) {
        SDL_PumpEvents();
        // SDL_HasEvent looks without taking the quit event, so take_input still sees it.
        if (SDL_HasEvent(SDL_QUIT) || asked_to_close()) open_ = false;
        if (!open_) return;
        const double at = now();
        if (at >= next_frame_) {
            beat();
            // A late beat moves the beat rather than hurrying the next ones.
            const double interval = beat_interval(at);
            // With a beat of 16.7 ms and next_frame_ at 10.000, a call at 10.005 sets 10.0167 and
            // the schedule holds; a call at 10.050, more than a beat late, sets 10.067 instead of
            // a run of overdue beats.
            next_frame_ = at - next_frame_ < interval ? next_frame_ + interval : at + interval;
        }
        const double left = std::min(end, next_frame_) - now();
        // So show_for(0) pumps, beats if due and returns after a single pass.
        if (now() >= end) return;
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
}

double DeviceWindow::beat_interval(double at) const {
    // With a 1/60 beat, a change 0.5 s ago gives 16.7 ms and one 1.5 s ago gives 0.1 s.
    return at - changed_ < kQuietAfterSeconds ? beat_seconds_ : kQuietBeatSeconds;
}

bool DeviceWindow::take_input(ScriptRunner& runner) {
    SDL_Event event;
    bool taken = false;
    // Once an event closes the window the rest stay queued, unhandled.
    while (open_ && SDL_PollEvent(&event)) {
        handle(event, runner);
        taken = true;
    }
    // What the person did shows at the next beat of the display.
    if (taken) {
        changed_ = now();
        // Brings the next beat forward from a quiet 0.1 s to one display beat after the last,
        // never later than it was.
        next_frame_ = std::min(next_frame_, last_beat_ + beat_seconds_);
    }
    if (asked_to_close()) open_ = false;
    // A finger still down at closing gets its up, so the device is left with no touch held.
    if (!open_) lift_finger(runner);
    return open_;
}

void DeviceWindow::run(ScriptRunner& runner) {
    while (take_input(runner)) {
        show_for(0);
        // Until the next beat, or sooner when the person does something.
        const double left = next_frame_ - now();
        // A null event makes SDL wait without taking it, leaving it to take_input; rounding up
        // means 0.4 ms left waits 1 ms, not 0.
        if (left > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(left * 1000)));
    }
}

void DeviceWindow::handle(const SDL_Event& event, ScriptRunner& runner) {
    DeviceActions& device = runner.device();
    switch (event.type) {
    case SDL_QUIT: open_ = false; break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) open_ = false;
        // A finger cannot stay down on a window that no longer hears the mouse.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) lift_finger(runner);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Only the left button is the finger, and a second press while it is down is ignored, so
        // downs and ups stay paired.
        if (event.button.button != SDL_BUTTON_LEFT || finger_down_) break;
        pointer_ = screen_point(event.button.x, event.button.y);
        finger_down_ = true;
        device.finger(FingerPhase::down, pointer_);
        break;
    case SDL_MOUSEMOTION:
        // The pointer follows the mouse even with no finger down, because key() uses it as the
        // action's `from`.
        pointer_ = screen_point(event.motion.x, event.motion.y);
        if (finger_down_) device.finger(FingerPhase::move, pointer_);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        pointer_ = screen_point(event.button.x, event.button.y);
        lift_finger(runner);
        break;
    case SDL_KEYDOWN:
        // A held key sends repeats; only the first press acts.
        if (!event.key.repeat) key(event.key.keysym.sym, runner);
        break;
    default: break;
    }
}

void DeviceWindow::key(int keycode, ScriptRunner& runner) {
    std::optional<ScriptAction> action = action_of_key(keycode);
    if (!action) return;
    action->from = pointer_;
    // The path is chosen before the run, and reported only when the run returns no error.
    if (action->kind == ScriptAction::Kind::frame) action->text = next_frame_path().string();
    if (std::string error = runner.run(*action); !error.empty()) {
        say_(error);
    } else if (action->kind == ScriptAction::Kind::frame) {
        say_("wrote " + action->text);
    }
}

void DeviceWindow::lift_finger(ScriptRunner& runner) {
    // Does nothing with no finger down, so closing, focus loss and button up may each call it.
    if (!finger_down_) return;
    finger_down_ = false;
    runner.device().finger(FingerPhase::up, pointer_);
}

Point DeviceWindow::screen_point(int x, int y) const {
    const platform::Screen screen = shell_.screen();
    const double points = scale_ * screen.scale;
    // Window pixels per screen point: with scale_ 0.38 and screen scale 3 that is 1.15, so window
    // x 230 is screen x 200; points off the screen are clamped to 0 through width − 1.
    return Point(std::clamp(x / points, 0.0, screen.width - 1), std::clamp(y / points, 0.0, screen.height - 1));
}

std::filesystem::path DeviceWindow::next_frame_path() {
    std::filesystem::path path;
    do {
        // Numbering goes on from this window's last frame and skips existing files, so with
        // window-1.png and window-2.png present the first F writes window-3.png; an empty folder
        // gives a bare name in the current folder.
        path = options_.frames / ("window-" + std::to_string(++frame_number_) + ".png");
    } while (std::filesystem::exists(path));
    return path;
}

std::string DeviceWindow::frame_rate_line() const {
    const bool played = seconds_playing_ > 0;
    // Over playing time if the loop ever played, else over all time, else 0: 300 frames in 20 s of
    // play reads 15.0.
    const double rate = played ? frames_playing_ / seconds_playing_ : seconds_ > 0 ? frames_ / seconds_ : 0;
    char line[96];
    std::snprintf(line, sizeof line, "window: %.1f frames a second%s", rate, played ? " while the loop played" : "");
    return line;
}

} // namespace qn::emulator
