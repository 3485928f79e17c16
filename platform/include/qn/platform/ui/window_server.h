#pragma once

#include "qn/platform/ui/geometry.h"

#include <opencv2/core/mat.hpp>

#include <memory>

namespace qn::platform::ui {

class Window;

// How a window looks on the screen, as of its last display pass.
struct WindowContent {
    bool shown = false;
    double level = 0;
    // In screen points.
    Rect frame;
    // The window drawn at `scale` pixels per point: CV_8UC4, premultiplied
    // alpha, bytes B G R A; null while hidden. Never changed once drawn: the
    // screen reads it on any thread while the window draws its next one.
    std::shared_ptr<const cv::Mat> pixels;
    double scale = 1;
};

// A window's place on the screen. Destroying it takes the window off.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    // Main thread, after each display pass of the window.
    virtual void present(const WindowContent& content) = 0;
};

// The screen's side of the windows of the process that installed it: the
// screen shows each window's content in level order and hands the window,
// on the main thread, the touches that its hit test takes (hit_test() and
// handle_touches() of Window).
class WindowServer {
public:
    virtual ~WindowServer() = default;
    // `window` stays valid until the surface is destroyed.
    virtual std::unique_ptr<WindowSurface> attach(Window& window) = 0;
};

} // namespace qn::platform::ui
