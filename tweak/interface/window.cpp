/*
 * Turns a hit on the window's own background into null, so no view here takes the touch.
 */
#include "tweak/interface/window.h"

namespace ui = qn::platform::ui;

ui::View* QNWindow::hit_test(ui::Point point, const ui::Event* event) {
    ui::View* hit = Window::hit_test(point, event);
    return hit == this ? nullptr : hit;
}
