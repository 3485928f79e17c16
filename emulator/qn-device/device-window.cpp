#include "emulator/qn-device/device-window.h"

#include "emulator/qn-device/device-actions.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qn::emulator {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;
// The share of the desktop a fitted window may take, leaving room for its frame.
constexpr double kDesktopShare = 0.9;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The script action a key stands for; the window fills in where and which file.
std::optional<ScriptAction> action_of_key(SDL_Keycode key) {
    using Kind = ScriptAction::Kind;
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
    return !unseen || (asked && SDL_strcmp(asked, driver) == 0);
}

std::vector<std::string> loaded_libraries() {
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* names) {
            auto& found = *static_cast<std::vector<std::string>*>(names);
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
    const std::vector<std::string> before = loaded_libraries();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("--window needs a display: ") + SDL_GetError();
        return nullptr;
    }
    if (!on_a_display()) {
        SDL_Quit();
        error = "--window needs a display: none answered";
        return nullptr;
    }
    std::unique_ptr<DeviceWindow> window(new DeviceWindow(shell, std::move(options), std::move(watch), std::move(say)));
    error = window->create();
    if (!error.empty()) return nullptr;
    keep_libraries_loaded_since(before);
    return window;
}

DeviceWindow::DeviceWindow(DeviceShell& shell, WindowOptions options, Watch watch, Say say)
    : shell_(shell), options_(std::move(options)), watch_(std::move(watch)), say_(std::move(say)) {}

DeviceWindow::~DeviceWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

std::string DeviceWindow::create() {
    const platform::Screen screen = shell_.screen();
    pixel_width_ = static_cast<int>(screen.width * screen.scale);
    pixel_height_ = static_cast<int>(screen.height * screen.scale);
    SDL_Rect desktop;
    if (!options_.pixel_exact && SDL_GetDisplayUsableBounds(0, &desktop) == 0) {
        scale_ = std::min({1.0, kDesktopShare * desktop.w / pixel_width_, kDesktopShare * desktop.h / pixel_height_});
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scale_ == 1 ? "nearest" : "linear");
    const std::string title = std::string("qn-device - mouse: finger, ") + kWindowKeys;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(pixel_width_ * scale_), static_cast<int>(pixel_height_ * scale_), 0);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, pixel_width_,
                                     pixel_height_);
    }
    if (!texture_) return std::string("cannot open the window: ") + SDL_GetError();
    next_frame_ = now();
    return {};
}

void DeviceWindow::draw() {
    bool playing = false;
    platform::main_queue().run_and_wait([&] { playing = watch_(); });
    const cv::Mat screen = screen_as_shown(shell_);
    if (screen.cols == pixel_width_ && screen.rows == pixel_height_) {
        SDL_UpdateTexture(texture_, nullptr, screen.data, static_cast<int>(screen.step));
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);

    const double drawn = now();
    // Each frame counts the time since the one before.
    if (last_drawn_ > 0) {
        seconds_ += drawn - last_drawn_;
        ++frames_;
        if (playing) {
            seconds_playing_ += drawn - last_drawn_;
            ++frames_playing_;
        }
    }
    last_drawn_ = drawn;
}

void DeviceWindow::show_for(double seconds) {
    const double end = now() + seconds;
    for (;;) {
        SDL_PumpEvents();
        if (SDL_HasEvent(SDL_QUIT) || asked_to_close()) open_ = false;
        if (!open_) return;
        const double at = now();
        if (at >= next_frame_) {
            draw();
            // A late frame moves the beat rather than hurrying the next ones.
            next_frame_ = at - next_frame_ < kFrameSeconds ? next_frame_ + kFrameSeconds : at + kFrameSeconds;
        }
        const double left = std::min(end, next_frame_) - now();
        if (now() >= end) return;
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
}

bool DeviceWindow::take_input(ScriptRunner& runner) {
    SDL_Event event;
    while (open_ && SDL_PollEvent(&event)) handle(event, runner);
    if (asked_to_close()) open_ = false;
    if (!open_) lift_finger(runner);
    return open_;
}

void DeviceWindow::run(ScriptRunner& runner) {
    while (take_input(runner)) show_for(std::max(0.0, next_frame_ - now()));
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
        if (event.button.button != SDL_BUTTON_LEFT || finger_down_) break;
        pointer_ = screen_point(event.button.x, event.button.y);
        finger_down_ = true;
        device.finger(FingerPhase::down, pointer_);
        break;
    case SDL_MOUSEMOTION:
        pointer_ = screen_point(event.motion.x, event.motion.y);
        if (finger_down_) device.finger(FingerPhase::move, pointer_);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        pointer_ = screen_point(event.button.x, event.button.y);
        lift_finger(runner);
        break;
    case SDL_KEYDOWN:
        if (!event.key.repeat) key(event.key.keysym.sym, runner);
        break;
    default: break;
    }
}

void DeviceWindow::key(int keycode, ScriptRunner& runner) {
    std::optional<ScriptAction> action = action_of_key(keycode);
    if (!action) return;
    action->from = pointer_;
    if (action->kind == ScriptAction::Kind::frame) action->text = next_frame_path().string();
    if (std::string error = runner.run(*action); !error.empty()) {
        say_(error);
    } else if (action->kind == ScriptAction::Kind::frame) {
        say_("wrote " + action->text);
    }
}

void DeviceWindow::lift_finger(ScriptRunner& runner) {
    if (!finger_down_) return;
    finger_down_ = false;
    runner.device().finger(FingerPhase::up, pointer_);
}

Point DeviceWindow::screen_point(int x, int y) const {
    const platform::Screen screen = shell_.screen();
    const double points = scale_ * screen.scale;
    return Point(std::clamp(x / points, 0.0, screen.width - 1), std::clamp(y / points, 0.0, screen.height - 1));
}

std::filesystem::path DeviceWindow::next_frame_path() {
    std::filesystem::path path;
    do {
        path = options_.frames / ("window-" + std::to_string(++frame_number_) + ".png");
    } while (std::filesystem::exists(path));
    return path;
}

std::string DeviceWindow::frame_rate_line() const {
    const bool played = seconds_playing_ > 0;
    const double rate = played ? frames_playing_ / seconds_playing_ : seconds_ > 0 ? frames_ / seconds_ : 0;
    char line[96];
    std::snprintf(line, sizeof line, "window: %.1f frames a second%s", rate, played ? " while the loop played" : "");
    return line;
}

} // namespace qn::emulator
