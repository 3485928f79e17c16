#pragma once

#include "qn/platform/ui/window.h"

// The overlay's window: it covers the whole screen, yet a touch where none
// of its views is hit falls through to whatever lies below it.
class QNWindow : public qn::platform::ui::Window {
public:
    using Window::Window;

    qn::platform::ui::View* hit_test(qn::platform::ui::Point point, const qn::platform::ui::Event* event) override;
};
