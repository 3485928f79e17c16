#pragma once

#include "qn/platform/ui/geometry.h"
#include "qn/platform/ui/object.h"
#include "qn/platform/ui/touch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qn::platform::ui {

class GraphicsContext;
class Window;

// Which margins and sizes follow the superview when its size changes.
namespace autoresizing {
inline constexpr unsigned none = 0;
inline constexpr unsigned flexible_left_margin = 1;
inline constexpr unsigned flexible_width = 2;
inline constexpr unsigned flexible_right_margin = 4;
inline constexpr unsigned flexible_top_margin = 8;
inline constexpr unsigned flexible_height = 16;
inline constexpr unsigned flexible_bottom_margin = 32;
} // namespace autoresizing

// A rectangle of the screen that draws itself and takes touches: the
// building block of every window. Views are held by shared pointers (the
// superview keeps its subviews) and live on the main thread.
//
// Geometry: `bounds` is the view's own coordinate space, `center` where its
// middle sits in the superview, `transform` applied about that middle;
// `frame` is the box the view covers in the superview. Frame, bounds,
// centre, alpha and transform changed inside ui::animate() move there over
// the animation; until they arrive the screen shows the presented values.
//
// Drawing: override draw(); the context is in the view's points. The
// background, corner radius, border and clipping are drawn by the toolkit.
// Call set_needs_display() whenever what draw() shows changes.
class View : public Object, public std::enable_shared_from_this<View> {
public:
    using Ref = std::shared_ptr<View>;

    explicit View(const Rect& frame = {});
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry.
    Rect frame() const;
    // With a transform other than the identity, the bounds take the frame's
    // size divided by the transform's scale.
    void set_frame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void set_bounds(const Rect& bounds);
    Point center() const { return center_; }
    void set_center(Point center);
    Transform transform() const { return transform_; }
    void set_transform(const Transform& transform);

    // What the screen shows now, the same as the above unless animating.
    Rect presented_frame() const;
    Rect presented_bounds() const { return presented_.bounds; }
    Transform presented_transform() const { return presented_.transform; }
    double presented_alpha() const { return presented_.alpha; }

    // Hierarchy. Adding a view that has a superview moves it; adding a
    // subview again brings it to the front.
    View* superview() const { return superview_; }
    const std::vector<Ref>& subviews() const { return subviews_; }
    void add_subview(Ref view);
    void insert_subview(Ref view, std::size_t index);
    void remove_from_superview();
    void remove_all_subviews();
    void bring_subview_to_front(View& view);
    void send_subview_to_back(View& view);
    bool is_descendant_of(const View& view) const;
    // Null while the view is in no window.
    virtual Window* window() const;
    // This view or the first descendant with the tag; null if none.
    View* view_with_tag(std::int64_t tag);

    // Look.
    bool hidden() const { return hidden_; }
    virtual void set_hidden(bool hidden);
    double alpha() const { return alpha_; }
    void set_alpha(double alpha);
    // Nothing: clear.
    const std::optional<Colour>& background_colour() const { return background_; }
    void set_background_colour(std::optional<Colour> colour);
    double corner_radius() const { return corner_radius_; }
    void set_corner_radius(double radius);
    double border_width() const { return border_width_; }
    void set_border_width(double width);
    const Colour& border_colour() const { return border_colour_; }
    void set_border_colour(const Colour& colour);
    bool clips_to_bounds() const { return clips_; }
    void set_clips_to_bounds(bool clips);

    // Behaviour.
    bool user_interaction_enabled() const { return interactive_; }
    void set_user_interaction_enabled(bool enabled) { interactive_ = enabled; }
    bool multiple_touch_enabled() const { return multiple_touch_; }
    void set_multiple_touch_enabled(bool enabled) { multiple_touch_ = enabled; }
    std::int64_t tag() const { return tag_; }
    void set_tag(std::int64_t tag) { tag_ = tag; }
    unsigned autoresizing_mask() const { return autoresizing_; }
    void set_autoresizing_mask(unsigned mask) { autoresizing_ = mask; }
    bool autoresizes_subviews() const { return autoresizes_subviews_; }
    void set_autoresizes_subviews(bool autoresizes) { autoresizes_subviews_ = autoresizes; }

    // Drawing.
    void set_needs_display();
    virtual void draw(GraphicsContext& context, const Rect& dirty);
    // Draws the view and its subviews as they are presented, in the
    // superview's points (or the window's, for a window).
    void render(GraphicsContext& context) const;

    // Hit testing, in the view's own points. The default finds the topmost
    // visible, interactive subview that takes the point, else this view
    // when the point is inside; nothing for a hidden, nearly transparent
    // or non-interactive view.
    virtual View* hit_test(Point point, const Event* event);
    virtual bool point_inside(Point point, const Event* event) const;

    // Points between this view and another of the same window; null
    // `other`: the window.
    Point convert_to(Point point, const View* other) const;
    Point convert_from(Point point, const View* other) const;
    Rect convert_rect_to(const Rect& rect, const View* other) const;

    // Touches. The default hands them to the superview.
    virtual void touches_began(const TouchList& touches, const Event& event);
    virtual void touches_moved(const TouchList& touches, const Event& event);
    virtual void touches_ended(const TouchList& touches, const Event& event);
    virtual void touches_cancelled(const TouchList& touches, const Event& event);
    // Asked of the views enclosing a moving touch's view, innermost first:
    // true takes the touch over (see Touch).
    virtual bool takes_over_touch(const Touch& touch);

    // The title or text a person reads on the view; empty for none.
    virtual std::string title() const { return {}; }
    // Where the view shows `text` as a title, in its own points; the
    // default: its bounds when title() is `text`.
    virtual std::optional<Rect> title_rect(std::string_view text) const;

protected:
    // The window this view marks as needing to draw again.
    void changed();

private:
    friend class Animator;
    struct Presented {
        Point center;
        Rect bounds;
        Transform transform;
        double alpha = 1;
    };

    void set_superview(View* superview);
    void resize_subviews(Size old_size);
    void apply_autoresizing(Size old_super, Size new_super);
    Transform to_superview() const;
    Transform presented_to_superview() const;
    void render_layer(GraphicsContext& context) const;

    View* superview_ = nullptr;
    std::vector<Ref> subviews_;
    Point center_;
    Rect bounds_;
    Transform transform_;
    double alpha_ = 1;
    Presented presented_;
    bool hidden_ = false;
    std::optional<Colour> background_;
    double corner_radius_ = 0;
    double border_width_ = 0;
    Colour border_colour_{0, 0, 0, 1};
    bool clips_ = false;
    bool interactive_ = true;
    bool multiple_touch_ = false;
    std::int64_t tag_ = 0;
    unsigned autoresizing_ = autoresizing::none;
    bool autoresizes_subviews_ = true;
};

} // namespace qn::platform::ui
