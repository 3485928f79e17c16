#pragma once

#include "qn/platform/graphics.h"
#include "qn/platform/ui/geometry.h"

#include <string_view>

typedef struct _cairo cairo_t;

namespace qn::platform::ui {

class Image;

enum class LineCap { butt, round, square };

// The drawing context a view draws itself into, in the view's own points
// (origin at its bounds' origin) at the screen's scale. While a view draws,
// it is also the current context of the text drawing functions of
// graphics.h. Colours start black, the line width at 1.
class GraphicsContext {
public:
    // Draws through this host's Cairo context.
    explicit GraphicsContext(cairo_t* cairo);
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The context a view is drawing into on this thread; null outside drawing.
    static GraphicsContext* current();

    // The state (colours, line, clip, transform) saved and put back.
    void save();
    void restore();

    void set_fill_colour(const Colour& colour);
    void set_stroke_colour(const Colour& colour);
    void set_line_width(double width);
    void set_line_cap(LineCap cap);
    const Colour& fill_colour() const { return fill_; }
    const Colour& stroke_colour() const { return stroke_; }

    void translate(double x, double y);
    void scale(double sx, double sy);
    void clip_to_rect(const Rect& rect);
    void clip_to_rounded_rect(const Rect& rect, double radius);

    void fill_rect(const Rect& rect);
    void stroke_rect(const Rect& rect);
    // Leaves the rectangle fully transparent.
    void clear_rect(const Rect& rect);
    void fill_ellipse(const Rect& rect);
    void stroke_ellipse(const Rect& rect);
    void fill_rounded_rect(const Rect& rect, double radius);
    void stroke_rounded_rect(const Rect& rect, double radius);

    // A path of lines, stroked or filled once built.
    void begin_path();
    void move_to(Point point);
    void add_line_to(Point point);
    void close_path();
    void stroke_path();
    void fill_path();

    // Scaled to fill the rectangle.
    void draw_image(const Image& image, const Rect& rect, double alpha = 1);
    // Clipped to the rectangle, starting at its top.
    void draw_text(std::string_view text, const Rect& rect, const graphics::Font& font, const Colour& colour,
                   graphics::LineBreak mode, graphics::TextAlignment alignment);

    cairo_t* cairo() const { return cairo_; }

private:
    void use(const Colour& colour);

    cairo_t* cairo_;
    Colour fill_{0, 0, 0, 1};
    Colour stroke_{0, 0, 0, 1};
};

// Makes the context current on this thread while it lives; contexts nest.
class ScopedGraphicsContext {
public:
    explicit ScopedGraphicsContext(GraphicsContext& context);
    ~ScopedGraphicsContext();
    ScopedGraphicsContext(const ScopedGraphicsContext&) = delete;
    ScopedGraphicsContext& operator=(const ScopedGraphicsContext&) = delete;

private:
    GraphicsContext* previous_;
};

} // namespace qn::platform::ui
