/*
 * Windows are root views that own a surface from the window server. A change anywhere in their
 * tree marks them dirty and posts at most one display pass to the main queue. That pass renders
 * the presented tree through Cairo into a pixel buffer and hands it to the surface. handle_touches
 * keeps one Touch per finger, hit-tests new fingers, lets ancestors take over moving touches, and
 * delivers began, moved, ended and cancelled in that order.
 */
#include "qn/platform/ui/window.h"

#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"
#include "qn/platform/ui/graphics_context.h"
#include "qn/platform/ui/screen.h"
#include "qn/platform/ui/view_controller.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace qn::platform::ui {
namespace {

// The windows of this process, for display passes; main thread only.
std::set<Window*>& live_windows() {
    // Allocated and never freed, so it stays usable from window destructors that run during static
    // teardown.
    static auto* windows = new std::set<Window*>;
    return *windows;
}

void deliver(const std::vector<Touch*>& touches, const Event& event,
             void (View::*handler)(const TouchList&, const Event&)) {
    std::vector<View*> views;
    for (const Touch* touch : touches) {
        // Collects the distinct views in the order first met, skipping touches with no view.
        if (touch->view() && std::find(views.begin(), views.end(), touch->view()) == views.end()) {
            views.push_back(touch->view());
        }
    }
    for (View* view : views) {
        TouchList mine;
        for (const Touch* touch : touches) {
            if (touch->view() == view) mine.push_back(touch);
        }
        // Keeps the view alive, if it is shared-owned, while its handler runs, in case the handler
        // removes it.
        const auto keep = view->weak_from_this().lock();
        (view->*handler)(mine, event);
    }
}

// The topmost visible view under `view` (itself included) showing `text`.
const View* find_title(const View& view, std::string_view text) {
    // Uses presented visibility, so it matches what is drawn.
    if (view.hidden() || view.presented_alpha() <= 0) return nullptr;
    const auto& children = view.subviews();
    // Later children are searched first, so the topmost match wins over its parent.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (const View* found = find_title(**child, text)) return found;
    }
    return view.title_rect(text) ? &view : nullptr;
}

} // namespace

Window::Window(const Rect& frame) : View(frame) {
    // A new window starts hidden.
    set_hidden(true);
    surface_ = window_server().attach(*this);
    // Registered so that posted display tasks can check that the window is still alive.
    live_windows().insert(this);
}

Window::~Window() {
    // Display tasks posted before destruction then find the window gone and do nothing.
    live_windows().erase(this);
}

Window* Window::window() const {
    return const_cast<Window*>(this);
}

void Window::set_level(double level) {
    level_ = level;
    mark_needs_display();
}

void Window::set_root_view_controller(std::shared_ptr<ViewController> controller) {
    // Only a loaded view is checked, since view() would otherwise load one just to remove it; a
    // view that has moved elsewhere is left alone.
    if (root_ && root_->view_loaded() && root_->view()->superview() == this) root_->view()->remove_from_superview();
    root_ = std::move(controller);
    if (!root_) return;
    const View::Ref& view = root_->view();
    // The root view is sized to fill the window's bounds.
    view->set_frame(bounds());
    add_subview(view);
}

void Window::mark_needs_display() {
    needs_display_ = true;
    schedule_display();
}

void Window::schedule_display() {
    // Many changes before the pass runs share one posted task.
    if (display_scheduled_) return;
    display_scheduled_ = true;
    main_queue().post([this] {
        // The window may have gone meanwhile.
        if (live_windows().contains(this)) display_if_needed();
    });
}

void Window::display_if_needed() {
    // Flags are cleared before drawing, so changes made while drawing mark the window and schedule
    // another pass.
    display_scheduled_ = false;
    if (!needs_display_) return;
    needs_display_ = false;
    if (surface_) surface_->present(draw_content());
}

void Window::display_all() {
    // Copied because displaying can create or destroy windows; each one is rechecked before use.
    const std::set<Window*> windows = live_windows();
    for (Window* window : windows) {
        if (live_windows().contains(window)) window->display_if_needed();
    }
}

WindowContent Window::draw_content() const {
    WindowContent content;
    content.shown = !hidden();
    content.level = level_;
    content.frame = presented_frame();
    content.scale = main_screen_scale();
    if (!content.shown) return content;
    // Pixel size is points times scale, rounded and floored at 0; a width of 100.4 at scale 2
    // gives 201.
    const int width = std::max(0, static_cast<int>(std::lround(content.frame.width * content.scale)));
    const int height = std::max(0, static_cast<int>(std::lround(content.frame.height * content.scale)));
    cv::Mat pixels = cv::Mat::zeros(height, width, CV_8UC4);
    // An empty size skips Cairo and returns an empty buffer.
    if (width == 0 || height == 0) {
        content.pixels = std::make_shared<const cv::Mat>(std::move(pixels));
        return content;
    }
    // Cairo draws straight into the matrix's buffer: ARGB32 has 4 bytes per pixel like CV_8UC4,
    // and the stride comes from the matrix.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data, CAIRO_FORMAT_ARGB32, width, height,
                                                                   static_cast<int>(pixels.step));
    cairo_t* cairo = cairo_create(surface);
    cairo_scale(cairo, content.scale, content.scale);
    // Scale first, then shift by the frame origin, so the window's own transform in render lands
    // its frame at pixel (0,0).
    cairo_translate(cairo, -content.frame.x, -content.frame.y);
    {
        GraphicsContext context(cairo);
        render(context);
    }
    cairo_destroy(cairo);
    // Flushed after the context is destroyed, so all drawing is in the buffer before it is shared.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    content.pixels = std::make_shared<const cv::Mat>(std::move(pixels));
    return content;
}

void Window::handle_touches(const std::vector<TouchInput>& fingers, double timestamp) {
    // Handlers may drop the window; it stays until the touches are handed out.
    const auto keep = weak_from_this().lock();
    Event event;
    event.timestamp_ = timestamp;
    std::vector<Touch*> began, moved, ended, cancelled;
    for (const TouchInput& input : fingers) {
        auto found = touches_.find(input.finger);
        if (input.phase == TouchPhase::began) {
            // A repeated began for a finger already tracked is ignored, as is one that hits no
            // view.
            if (found != touches_.end()) continue;
            View* hit = hit_test(input.location, nullptr);
            if (!hit) continue;
            auto touch = std::make_unique<Touch>();
            touch->finger_ = input.finger;
            touch->window_ = this;
            touch->view_ = hit;
            // view_hold_ keeps the hit view alive for as long as the touch lasts.
            touch->view_hold_ = hit->weak_from_this().lock();
            touch->location_ = touch->previous_ = touch->initial_ = input.location;
            found = touches_.emplace(input.finger, std::move(touch)).first;
        } else if (found == touches_.end()) {
            continue;
        }
        Touch& touch = *found->second;
        touch.timestamp_ = timestamp;
        touch.phase_ = input.phase;
        // previous_ advances only on later phases, so a new touch starts with all three positions
        // equal.
        if (input.phase != TouchPhase::began) {
            touch.previous_ = touch.location_;
            touch.location_ = input.location;
        }
        switch (input.phase) {
        case TouchPhase::began: began.push_back(&touch); break;
        case TouchPhase::moved:
        // Stationary touches are delivered through touches_moved.
        case TouchPhase::stationary: moved.push_back(&touch); break;
        case TouchPhase::ended: ended.push_back(&touch); break;
        case TouchPhase::cancelled: cancelled.push_back(&touch); break;
        }
    }
    // The event lists every tracked finger, and fingers missing from this input are marked
    // stationary.
    for (auto& [id, touch] : touches_) {
        const std::uint32_t finger = id;
        const bool listed = std::find_if(fingers.begin(), fingers.end(), [&](const TouchInput& input) {
                                return input.finger == finger;
                            }) != fingers.end();
        if (!listed) touch->phase_ = TouchPhase::stationary;
        event.touches_.push_back(touch.get());
    }

    // An enclosing view may take a moving touch over from the view it hit.
    for (Touch* touch : moved) {
        View* owner = touch->view();
        if (!owner) continue;
        for (View* outer = owner->superview(); outer; outer = outer->superview()) {
            // The first ancestor that claims the touch takes it.
            if (!outer->takes_over_touch(*touch)) continue;
            const auto keep_owner = owner->weak_from_this().lock();
            const TouchPhase phase = touch->phase_;
            // The old owner sees the touch as cancelled; the real phase is then restored for
            // delivery to the new owner.
            touch->phase_ = TouchPhase::cancelled;
            owner->touches_cancelled({touch}, event);
            touch->phase_ = phase;
            touch->view_ = outer;
            touch->view_hold_ = outer->weak_from_this().lock();
            break;
        }
    }

    deliver(began, event, &View::touches_began);
    deliver(moved, event, &View::touches_moved);
    deliver(ended, event, &View::touches_ended);
    deliver(cancelled, event, &View::touches_cancelled);
    // Ended and cancelled touches are erased only after delivery, so the pointers handed to
    // handlers stay valid.
    for (const Touch* touch : ended) touches_.erase(touch->finger());
    for (const Touch* touch : cancelled) touches_.erase(touch->finger());
}

std::optional<Point> Window::locate_title(std::string_view text) const {
    const View* titled = find_title(*this, text);
    if (!titled) return std::nullopt;
    // title_rect has a value here because find_title already checked it; its centre is returned in
    // window coordinates.
    return titled->convert_to(centre_of(*titled->title_rect(text)), nullptr);
}

const View* Window::titled_view(std::string_view text) const {
    return find_title(*this, text);
}

} // namespace qn::platform::ui
