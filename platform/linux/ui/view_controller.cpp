/*
 * Loads a controller's view lazily on first request, calling view_did_load once after storing it;
 * by default the view fills the main screen.
 */
#include "qn/platform/ui/view_controller.h"

#include "qn/platform/ui/screen.h"

namespace qn::platform::ui {

const View::Ref& ViewController::view() {
    if (!view_) {
        view_ = load_view();
        view_did_load();
    }
    return view_;
}

View::Ref ViewController::load_view() {
    return std::make_shared<View>(main_screen_bounds());
}

} // namespace qn::platform::ui
