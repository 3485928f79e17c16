/*
 * Wraps a cairo context for view drawing. Fill and stroke colours are held here and set as the
 * cairo source only when a shape is painted, so save and restore do not bring them back. Line
 * width, cap, transform and clip live in cairo's own state and do follow save and restore. Shape
 * helpers build a path and paint it at once, while the path calls let callers build their own. A
 * thread-local pointer names the context that text drawing goes to; ScopedGraphicsContext sets it
 * for a scope and brings back the outer one afterwards.
 */
#include "qn/platform/ui/graphics_context.h"

#include "qn/platform/ui/image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qn::platform::ui {
namespace {

// Per thread, so drawing on one thread never sees another thread's context; null outside any
// ScopedGraphicsContext.
thread_local GraphicsContext* current_context = nullptr;

void rounded_rect_path(cairo_t* cairo, const Rect& rect, double radius) {
    // The radius is clamped to between 0 and half the shorter side; for example, 20 on a 30 × 10
    // rect becomes 5, which makes the short ends full semicircles.
    radius = std::clamp(radius, 0.0, std::min(rect.width, rect.height) / 2);
    if (radius <= 0) {
        cairo_rectangle(cairo, rect.x, rect.y, rect.width, rect.height);
        return;
    }
    const double right = rect.x + rect.width;
    const double bottom = rect.y + rect.height;
    constexpr double quarter = std::numbers::pi / 2;
    // A new sub-path keeps the first arc from being joined by a line to the current point.
    cairo_new_sub_path(cairo);
    // Corners go clockwise in y-down coordinates, starting at the top right, with each arc
    // covering a quarter turn.
    cairo_arc(cairo, right - radius, rect.y + radius, radius, -quarter, 0);
    cairo_arc(cairo, right - radius, bottom - radius, radius, 0, quarter);
    cairo_arc(cairo, rect.x + radius, bottom - radius, radius, quarter, 2 * quarter);
    cairo_arc(cairo, rect.x + radius, rect.y + radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cairo);
}

void ellipse_path(cairo_t* cairo, const Rect& rect) {
    // Skipped for an empty rect, where scaling by zero would give cairo a singular matrix.
    if (rect.width <= 0 || rect.height <= 0) return;
    // The path is stored in device space, so the restore undoes the scale before any stroke and
    // the outline keeps the set line width instead of being stretched with the ellipse.
    cairo_save(cairo);
    cairo_translate(cairo, rect.x + rect.width / 2, rect.y + rect.height / 2);
    cairo_scale(cairo, rect.width / 2, rect.height / 2);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cairo);
}

} // namespace

GraphicsContext::GraphicsContext(cairo_t* cairo) : cairo_(cairo) {
    // Starts one unit wide instead of cairo's default of two.
    cairo_set_line_width(cairo_, 1);
}

GraphicsContext* GraphicsContext::current() {
    return current_context;
}

void GraphicsContext::save() {
    cairo_save(cairo_);
}

void GraphicsContext::restore() {
    cairo_restore(cairo_);
}

void GraphicsContext::set_fill_colour(const Colour& colour) {
    fill_ = colour;
}

void GraphicsContext::set_stroke_colour(const Colour& colour) {
    stroke_ = colour;
}

void GraphicsContext::set_line_width(double width) {
    cairo_set_line_width(cairo_, width);
}

void GraphicsContext::set_line_cap(LineCap cap) {
    // Any cap value other than round or square maps to butt.
    cairo_set_line_cap(cairo_, cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                               : cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::use(const Colour& colour) {
    cairo_set_source_rgba(cairo_, colour.red, colour.green, colour.blue, colour.alpha);
}

void GraphicsContext::translate(double x, double y) {
    cairo_translate(cairo_, x, y);
}

void GraphicsContext::scale(double sx, double sy) {
    cairo_scale(cairo_, sx, sy);
}

void GraphicsContext::clip_to_rect(const Rect& rect) {
    cairo_rectangle(cairo_, rect.x, rect.y, rect.width, rect.height);
    // cairo_clip intersects the clip that is already set and consumes the path; only a restore
    // widens the clip again.
    cairo_clip(cairo_);
}

void GraphicsContext::clip_to_rounded_rect(const Rect& rect, double radius) {
    // Clears any pending path first, because cairo_clip would otherwise include it in the clip.
    cairo_new_path(cairo_);
    rounded_rect_path(cairo_, rect, radius);
    cairo_clip(cairo_);
}

void GraphicsContext::fill_rect(const Rect& rect) {
    cairo_rectangle(cairo_, rect.x, rect.y, rect.width, rect.height);
    use(fill_);
    cairo_fill(cairo_);
}

void GraphicsContext::stroke_rect(const Rect& rect) {
    cairo_rectangle(cairo_, rect.x, rect.y, rect.width, rect.height);
    use(stroke_);
    cairo_stroke(cairo_);
}

void GraphicsContext::clear_rect(const Rect& rect) {
    cairo_save(cairo_);
    // CLEAR makes the area transparent whatever the source is; the save and restore keep the
    // operator change local.
    cairo_set_operator(cairo_, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cairo_, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cairo_);
    cairo_restore(cairo_);
}

void GraphicsContext::fill_ellipse(const Rect& rect) {
    ellipse_path(cairo_, rect);
    use(fill_);
    cairo_fill(cairo_);
}

void GraphicsContext::stroke_ellipse(const Rect& rect) {
    ellipse_path(cairo_, rect);
    use(stroke_);
    cairo_stroke(cairo_);
}

void GraphicsContext::fill_rounded_rect(const Rect& rect, double radius) {
    rounded_rect_path(cairo_, rect, radius);
    use(fill_);
    cairo_fill(cairo_);
}

void GraphicsContext::stroke_rounded_rect(const Rect& rect, double radius) {
    rounded_rect_path(cairo_, rect, radius);
    use(stroke_);
    cairo_stroke(cairo_);
}

void GraphicsContext::begin_path() {
    cairo_new_path(cairo_);
}

void GraphicsContext::move_to(Point point) {
    cairo_move_to(cairo_, point.x, point.y);
}

void GraphicsContext::add_line_to(Point point) {
    cairo_line_to(cairo_, point.x, point.y);
}

void GraphicsContext::close_path() {
    cairo_close_path(cairo_);
}

void GraphicsContext::stroke_path() {
    use(stroke_);
    cairo_stroke(cairo_);
}

void GraphicsContext::fill_path() {
    use(fill_);
    cairo_fill(cairo_);
}

void GraphicsContext::draw_image(const Image& image, const Rect& rect, double alpha) {
    const cv::Mat& pixels = image.premultiplied();
    // Nothing is drawn for an empty image or an empty rect, which also keeps the scale below from
    // dividing by zero columns or rows.
    if (pixels.empty() || rect.width <= 0 || rect.height <= 0) return;
    // The surface borrows the pixel rows without copying and lives only for this call; the
    // premultiplied bytes sit in B, G, R, A order, which is ARGB32 on little-endian hosts.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(pixels.data), CAIRO_FORMAT_ARGB32, pixels.cols, pixels.rows,
        static_cast<int>(pixels.step));
    cairo_save(cairo_);
    cairo_rectangle(cairo_, rect.x, rect.y, rect.width, rect.height);
    // Clipping first keeps the padded edge pixels from spilling outside rect.
    cairo_clip(cairo_);
    cairo_translate(cairo_, rect.x, rect.y);
    // Maps image pixels onto rect; for example, a 200-pixel-wide image drawn into a 100-wide rect
    // is scaled by 0.5.
    cairo_scale(cairo_, rect.width / pixels.cols, rect.height / pixels.rows);
    cairo_set_source_surface(cairo_, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo_), CAIRO_FILTER_GOOD);
    // PAD repeats the edge pixels for the filter, so the edges are not blended with transparency.
    cairo_pattern_set_extend(cairo_get_source(cairo_), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cairo_, alpha);
    cairo_restore(cairo_);
    cairo_surface_destroy(surface);
}

void GraphicsContext::draw_text(std::string_view text, const Rect& rect, const graphics::Font& font,
                                const Colour& colour, graphics::LineBreak mode, graphics::TextAlignment alignment) {
    // graphics::draw_text takes no context, so this one is made current for the call and the
    // previous one returns afterwards.
    const ScopedGraphicsContext current(*this);
    graphics::draw_text(text, rect, font, colour, mode, alignment);
}

// Remembers the outer context so that scopes nest; they must end in reverse order.
ScopedGraphicsContext::ScopedGraphicsContext(GraphicsContext& context) : previous_(current_context) {
    current_context = &context;
}

ScopedGraphicsContext::~ScopedGraphicsContext() {
    current_context = previous_;
}

} // namespace qn::platform::ui
