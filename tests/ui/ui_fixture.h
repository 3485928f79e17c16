#pragma once

#include "qn/platform/services.h"
#include "qn/platform/ui/touch.h"
#include "qn/platform/ui/window.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/window_screen.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <memory>

namespace qn::platform::ui::testing {

// Virtual time, the simulated phone (375 x 667 points at scale 2) and a
// screen for this process's windows.
class UiTest : public ::testing::Test {
protected:
    static constexpr Rect kScreen{0, 0, 375, 667};

    std::shared_ptr<Window> shown_window(const Rect& frame = kScreen, double level = window_level::normal) {
        auto window = std::make_shared<Window>(frame);
        window->set_level(level);
        window->show();
        // On the screen from its first display pass.
        window->display_if_needed();
        return window;
    }

    void touch(TouchPhase phase, Point point, std::uint32_t finger = 1) {
        screen.touch(finger, phase, point, env.time.now_seconds());
    }
    void tap(Point point) {
        touch(TouchPhase::began, point);
        touch(TouchPhase::ended, point);
    }
    // Whatever is due now on the main queue runs.
    void settle() { env.time.advance(0); }

    // The screen as shown: the windows over a white background.
    cv::Mat frame() {
        Window::display_all();
        cv::Mat pixels(1334, 750, CV_8UC4, cv::Scalar(255, 255, 255, 0));
        screen.compose(pixels, kScreen.width);
        return pixels;
    }
    // R G B at a point of the screen.
    static cv::Vec3b colour_at(const cv::Mat& pixels, Point point) {
        const cv::Vec4b p = pixels.at<cv::Vec4b>(static_cast<int>(point.y * 2), static_cast<int>(point.x * 2));
        return {p[0], p[1], p[2]};
    }

    simulated::Environment env;
    simulated::WindowScreen screen;
    ScopedServices installed{Services{.window_server = &screen.server_for(1)}};
};

// A view that keeps the phases of the touches it was handed.
class TouchRecorder : public View {
public:
    using View::View;
    struct Seen {
        TouchPhase phase;
        Point location;
        std::size_t fingers_down;
    };
    void touches_began(const TouchList& t, const Event& e) override { note(t, e); }
    void touches_moved(const TouchList& t, const Event& e) override { note(t, e); }
    void touches_ended(const TouchList& t, const Event& e) override { note(t, e); }
    void touches_cancelled(const TouchList& t, const Event& e) override { note(t, e); }

    std::vector<Seen> seen;

private:
    void note(const TouchList& touches, const Event& event) {
        for (const Touch* touch : touches) seen.push_back({touch->phase(), touch->location_in(this), event.all_touches().size()});
    }
};

} // namespace qn::platform::ui::testing
