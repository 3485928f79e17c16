/*
 * Implements the view tree. Each view holds model geometry (bounds, center, transform, alpha)
 * whose setters notify the shared Animator and mark the window for redraw, and a presented copy
 * that rendering uses. Size changes resize subviews according to their autoresizing masks.
 * Rendering walks the tree through Cairo, applying each transform and fading a view's group by
 * alpha. Hit testing and point conversion walk the same transforms with model values, and touch
 * handlers forward to the superview by default.
 */
#include "qn/platform/ui/view.h"

#include "animator.h"
#include "qn/platform/ui/graphics_context.h"
#include "qn/platform/ui/window.h"

#include <cairo.h>

#include <algorithm>

namespace qn::platform::ui {
namespace {

// Views this faint count as invisible to touches.
constexpr double kTouchableAlpha = 0.01;

// The offset and size of one axis after the superview's size changed,
// spreading the change over the flexible parts in proportion.
void resize_axis(double& origin, double& size, double old_super, double new_super, bool flexible_before,
                 bool flexible_size, bool flexible_after) {
    // Example: origin 10 and size 80, in a superview growing from 100 to 120, with flexible left
    // margin and width, give shares 90; origin grows by about 2.22 and size by 17.78, and the
    // right margin takes the rest.
    const double after = old_super - origin - size;
    const double delta = new_super - old_super;
    double shares = 0;
    if (flexible_before) shares += origin;
    if (flexible_size) shares += size;
    if (flexible_after) shares += after;
    const int parts = int(flexible_before) + int(flexible_size) + int(flexible_after);
    // With no flexible part the frame is kept as it is, and the whole change falls outside the
    // view.
    if (parts == 0) return;
    // Each part grows in proportion to its current length; when every flexible part is zero the
    // change is split evenly, e.g. 20 over two parts gives 10 each.
    const auto share = [&](double part) { return shares > 0 ? delta * part / shares : delta / parts; };
    const double grow_before = flexible_before ? share(origin) : 0;
    const double grow_size = flexible_size ? share(size) : 0;
    origin += grow_before;
    size += grow_size;
}

} // namespace

View::View(const Rect& frame) {
    set_frame(frame);
}

View::~View() {
    Animator::shared().forget(*this);
    // Children can outlive this view, so their back pointers are cleared rather than left
    // dangling.
    for (const Ref& child : subviews_) child->superview_ = nullptr;
}

Rect View::frame() const {
    // The frame is the bounding box of a bounds-sized rectangle centred on the origin,
    // transformed, then moved by center plus the transform's translation.
    return bounding_box({-bounds_.width / 2, -bounds_.height / 2, bounds_.width, bounds_.height},
                        Transform{transform_.a, transform_.b, transform_.c, transform_.d, center_.x + transform_.tx,
                                  center_.y + transform_.ty});
}

Rect View::presented_frame() const {
    const Presented& p = presented_;
    return bounding_box({-p.bounds.width / 2, -p.bounds.height / 2, p.bounds.width, p.bounds.height},
                        Transform{p.transform.a, p.transform.b, p.transform.c, p.transform.d,
                                  p.center.x + p.transform.tx, p.center.y + p.transform.ty});
}

void View::set_frame(const Rect& frame) {
    Rect bounds = bounds_;
    bounds.width = frame.width;
    bounds.height = frame.height;
    if (!transform_.is_identity()) {
        // Column lengths give the scale per axis: a 2x scale and frame width 100 give bounds width
        // 50. A zero scale keeps the frame size.
        const double sx = std::hypot(transform_.a, transform_.b);
        const double sy = std::hypot(transform_.c, transform_.d);
        if (sx > 0) bounds.width = frame.width / sx;
        if (sy > 0) bounds.height = frame.height / sy;
    }
    set_bounds(bounds);
    // The transform's translation is taken out here because frame adds it back.
    set_center({frame.x + frame.width / 2 - transform_.tx, frame.y + frame.height / 2 - transform_.ty});
}

void View::set_bounds(const Rect& bounds) {
    if (bounds == bounds_) return;
    const Size old_size{bounds_.width, bounds_.height};
    // Stored before resize_subviews so children lay out against the new size; a change of origin
    // alone resizes nothing.
    bounds_ = bounds;
    Animator::shared().changed(*this, Animator::Property::bounds);
    if (old_size.width != bounds.width || old_size.height != bounds.height) resize_subviews(old_size);
    changed();
}

void View::set_center(Point center) {
    if (center == center_) return;
    center_ = center;
    Animator::shared().changed(*this, Animator::Property::center);
    changed();
}

void View::set_transform(const Transform& transform) {
    if (transform == transform_) return;
    transform_ = transform;
    Animator::shared().changed(*this, Animator::Property::transform);
    changed();
}

void View::set_alpha(double alpha) {
    // Clamped before the comparison, so setting 1.5 over a stored 1 notifies nothing.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    alpha_ = alpha;
    Animator::shared().changed(*this, Animator::Property::alpha);
    changed();
}

void View::resize_subviews(Size old_size) {
    if (!autoresizes_subviews_) return;
    for (const Ref& child : subviews_) child->apply_autoresizing(old_size, {bounds_.width, bounds_.height});
}

void View::apply_autoresizing(Size old_super, Size new_super) {
    if (autoresizing_ == autoresizing::none) return;
    Rect f = frame();
    using namespace autoresizing;
    resize_axis(f.x, f.width, old_super.width, new_super.width, autoresizing_ & flexible_left_margin,
                autoresizing_ & flexible_width, autoresizing_ & flexible_right_margin);
    resize_axis(f.y, f.height, old_super.height, new_super.height, autoresizing_ & flexible_top_margin,
                autoresizing_ & flexible_height, autoresizing_ & flexible_bottom_margin);
    set_frame(f);
}

void View::add_subview(Ref view) {
    // size() + 1 is past the end even after the view leaves this list, so the view always ends up
    // last; insert_subview clamps the index.
    insert_subview(std::move(view), subviews_.size() + 1);
}

void View::insert_subview(Ref view, std::size_t index) {
    // Null, the view itself and any ancestor are refused, since inserting an ancestor would make a
    // cycle.
    if (!view || view.get() == this || is_descendant_of(*view)) return;
    // Held so the view survives being erased from its old superview's list.
    const Ref keep = view;
    if (View* old = view->superview_) {
        auto& siblings = old->subviews_;
        const auto found = std::find(siblings.begin(), siblings.end(), view);
        // When moving within this view, erasing an entry before the target shifts later positions
        // down by one, so the index drops to keep the intended place.
        if (old == this && found - siblings.begin() < static_cast<std::ptrdiff_t>(index)) --index;
        siblings.erase(found);
        old->changed();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    changed();
}

void View::remove_from_superview() {
    View* old = superview_;
    if (!old) return;
    // Changed before leaving, so the old window draws again without it.
    changed();
    auto& siblings = old->subviews_;
    // Found by address, because only this raw pointer identifies the entry here.
    const auto found = std::find_if(siblings.begin(), siblings.end(), [this](const Ref& v) { return v.get() == this; });
    superview_ = nullptr;
    if (found != siblings.end()) {
        const Ref keep = *found; // until the erase is over
        siblings.erase(found);
    }
}

// Each call removes the last child from subviews_, so the loop stops once the list is empty.
void View::remove_all_subviews() {
    while (!subviews_.empty()) subviews_.back()->remove_from_superview();
}

void View::bring_subview_to_front(View& view) {
    // Re-adding moves the view to the end, where it is drawn last and hit-tested first.
    if (view.superview_ == this) add_subview(view.shared_from_this());
}

void View::send_subview_to_back(View& view) {
    if (view.superview_ == this) insert_subview(view.shared_from_this(), 0);
}

bool View::is_descendant_of(const View& view) const {
    // The walk starts at this view, so a view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_) {
        if (v == &view) return true;
    }
    return false;
}

Window* View::window() const {
    // Only a Window answers with itself; a tree that is not rooted in a window yields null.
    return superview_ ? superview_->window() : nullptr;
}

View* View::view_with_tag(std::int64_t tag) {
    // Pre-order search: this view first, then each child's subtree in list order.
    if (tag_ == tag) return this;
    for (const Ref& child : subviews_) {
        if (View* found = child->view_with_tag(tag)) return found;
    }
    return nullptr;
}

void View::set_hidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    changed();
}

void View::set_background_colour(std::optional<Colour> colour) {
    background_ = colour;
    changed();
}

void View::set_corner_radius(double radius) {
    corner_radius_ = radius;
    changed();
}

void View::set_border_width(double width) {
    border_width_ = width;
    changed();
}

void View::set_border_colour(const Colour& colour) {
    border_colour_ = colour;
    changed();
}

void View::set_clips_to_bounds(bool clips) {
    clips_ = clips;
    changed();
}

void View::set_needs_display() {
    changed();
}

void View::changed() {
    // Outside a window there is nothing to mark.
    if (Window* w = window()) w->mark_needs_display();
}

void View::draw(GraphicsContext&, const Rect&) {}

Transform View::to_superview() const {
    // Example: bounds {0,0,100,50} at center (200,100) with the identity transform map (0,0) to
    // (-50,-25), then to (150,75).
    const Transform centred = Transform::translation(-(bounds_.x + bounds_.width / 2), -(bounds_.y + bounds_.height / 2));
    return centred.concat(transform_).concat(Transform::translation(center_.x, center_.y));
}

Transform View::presented_to_superview() const {
    const Presented& p = presented_;
    const Transform centred =
        Transform::translation(-(p.bounds.x + p.bounds.width / 2), -(p.bounds.y + p.bounds.height / 2));
    return centred.concat(p.transform).concat(Transform::translation(p.center.x, p.center.y));
}

void View::render(GraphicsContext& context) const {
    // Uses presented values, so animations in flight are drawn; hit_test instead uses the model
    // alpha.
    if (hidden_ || presented_.alpha <= 0) return;
    cairo_t* cairo = context.cairo();
    cairo_save(cairo);
    const Transform t = presented_to_superview();
    const cairo_matrix_t matrix{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cairo, &matrix);
    const bool faded = presented_.alpha < 1;
    // Faded content is drawn into a group and painted once with alpha, so overlapping children do
    // not show through each other.
    if (faded) cairo_push_group(cairo);
    render_layer(context);
    if (faded) {
        cairo_pop_group_to_source(cairo);
        cairo_paint_with_alpha(cairo, presented_.alpha);
    }
    cairo_restore(cairo);
}

void View::render_layer(GraphicsContext& context) const {
    cairo_t* cairo = context.cairo();
    const Rect& b = presented_.bounds;
    if (background_ && background_->alpha > 0) {
        context.save();
        context.set_fill_colour(*background_);
        context.fill_rounded_rect(b, corner_radius_);
        context.restore();
    }
    context.save();
    // The clip, the view's own drawing and its subviews share one save/restore, so the border
    // drawn afterwards is not clipped.
    if (clips_) context.clip_to_rounded_rect(b, corner_radius_);
    {
        // draw gets a fresh GraphicsContext on the same Cairo context, wrapped in
        // ScopedGraphicsContext only for this call, and receives the presented bounds as its rect.
        GraphicsContext own(cairo);
        const ScopedGraphicsContext current(own);
        const_cast<View*>(this)->draw(own, b);
    }
    for (const Ref& child : subviews_) child->render(context);
    context.restore();
    if (border_width_ > 0) {
        context.save();
        context.set_stroke_colour(border_colour_);
        context.set_line_width(border_width_);
        const double half = border_width_ / 2;
        // Inset by half the line width so the stroke lies inside the bounds; the radius shrinks to
        // match, floored at 0.
        context.stroke_rounded_rect(inset(b, half, half), std::max(0.0, corner_radius_ - half));
        context.restore();
    }
}

View* View::hit_test(Point point, const Event* event) {
    // Judged by model state, so a view whose alpha is set below kTouchableAlpha stops taking
    // touches even while it still fades on screen.
    if (hidden_ || !interactive_ || alpha_ < kTouchableAlpha || !point_inside(point, event)) return nullptr;
    // Children are tried from last to first, so the frontmost wins; each gets the point mapped
    // into its own bounds coordinates.
    for (auto child = subviews_.rbegin(); child != subviews_.rend(); ++child) {
        const Point local = (*child)->to_superview().inverted().apply(point);
        if (View* hit = (*child)->hit_test(local, event)) return hit;
    }
    // No child claimed the point, so this view takes it.
    return this;
}

bool View::point_inside(Point point, const Event*) const {
    return contains(bounds_, point);
}

Point View::convert_to(Point point, const View* other) const {
    // Up to the window's points, then down into the other view's.
    for (const View* v = this; v && v->superview_; v = v->superview_) point = v->to_superview().apply(point);
    // A null other asks for the window's own coordinates.
    if (!other) return point;
    std::vector<const View*> chain;
    // The other view's ancestors, not counting its root, are undone from the top down.
    for (const View* v = other; v && v->superview_; v = v->superview_) chain.push_back(v);
    for (auto v = chain.rbegin(); v != chain.rend(); ++v) point = (*v)->to_superview().inverted().apply(point);
    return point;
}

Point View::convert_from(Point point, const View* other) const {
    // Goes through window coordinates: other's point goes up to the window, then down through this
    // view's chain.
    const Point in_window = other ? other->convert_to(point, nullptr) : point;
    std::vector<const View*> chain;
    for (const View* v = this; v && v->superview_; v = v->superview_) chain.push_back(v);
    Point result = in_window;
    for (auto v = chain.rbegin(); v != chain.rend(); ++v) result = (*v)->to_superview().inverted().apply(result);
    return result;
}

Rect View::convert_rect_to(const Rect& rect, const View* other) const {
    const Point a = convert_to({rect.x, rect.y}, other);
    const Point b = convert_to({rect.x + rect.width, rect.y + rect.height}, other);
    // Only two corners are mapped; min and abs keep width and height non-negative when the mapping
    // flips an axis.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void View::touches_began(const TouchList& touches, const Event& event) {
    // Unhandled touches travel up the tree until some view overrides this or the root is reached.
    if (superview_) superview_->touches_began(touches, event);
}

void View::touches_moved(const TouchList& touches, const Event& event) {
    if (superview_) superview_->touches_moved(touches, event);
}

void View::touches_ended(const TouchList& touches, const Event& event) {
    if (superview_) superview_->touches_ended(touches, event);
}

void View::touches_cancelled(const TouchList& touches, const Event& event) {
    if (superview_) superview_->touches_cancelled(touches, event);
}

bool View::takes_over_touch(const Touch&) {
    // Claims no touch by default; Window::handle_touches asks each ancestor of the hit view in
    // turn.
    return false;
}

std::optional<Rect> View::title_rect(std::string_view text) const {
    // Empty text never matches, and a match reports the whole bounds as the title's area.
    if (text.empty() || title() != text) return std::nullopt;
    return bounds_;
}

} // namespace qn::platform::ui
