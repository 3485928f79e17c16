#pragma once

#include "tests/emulator/device_fixture.h"

#include "qn/platform/ui/button.h"
#include "qn/platform/ui/screen.h"
#include "qn/platform/ui/window.h"

#include <memory>

namespace qn::emulator::testing {

namespace ui = qn::platform::ui;

// A full-screen window that takes touches only where a view of its own is hit.
class PassThroughWindow : public ui::Window {
public:
    using Window::Window;
    ui::View* hit_test(ui::Point point, const ui::Event* event) override {
        ui::View* hit = Window::hit_test(point, event);
        return hit == this ? nullptr : hit;
    }
};

// TOS in front under a pass-through overlay of the home screen holding a
// red button over cell (1, 0) of the board.
class OverlayTest : public TosTest {
protected:
    void SetUp() override {
        TosTest::SetUp();
        overlay = std::make_shared<PassThroughWindow>(ui::main_screen_bounds());
        overlay->set_level(ui::window_level::status_bar - 10);
        // Over cell (1, 0) of the board.
        const Point cell = geometry.centre({1, 0});
        button = std::make_shared<ui::Button>(ui::Rect{cell.x - 20, cell.y - 20, 40, 40});
        button->set_background_colour(ui::Colour{1, 0, 0, 1});
        button->add_target(ui::ControlEvent::touch_up_inside, [this](ui::Control&, const ui::Event*) { ++presses; });
        overlay->add_subview(button);
        overlay->show();
        environment.time.advance(0);
    }

    std::shared_ptr<PassThroughWindow> overlay;
    std::shared_ptr<ui::Button> button;
    int presses = 0;
};

} // namespace qn::emulator::testing
