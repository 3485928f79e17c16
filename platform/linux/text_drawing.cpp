#include "qn/platform/graphics.h"

#include "qn/platform/ui/graphics_context.h"

#include <opencv2/imgproc.hpp>
#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

namespace qn::platform::graphics {
namespace {

thread_local cv::Mat* current_context = nullptr;

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* object) const { Free(object); }
};
void unref(void* object) {
    g_object_unref(object);
}
using Layout = std::unique_ptr<PangoLayout, Deleter<void, unref>>;
using Context = std::unique_ptr<PangoContext, Deleter<void, unref>>;
using FontDescription = std::unique_ptr<PangoFontDescription, Deleter<PangoFontDescription, pango_font_description_free>>;
using Cairo = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;
using Surface = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;

int pango_units(double points) {
    const double units = points * PANGO_SCALE;
    return units >= INT_MAX ? INT_MAX : static_cast<int>(units);
}

void set_font(PangoLayout* layout, const Font& font) {
    const FontDescription description(pango_font_description_new());
    pango_font_description_set_family(description.get(), font.family.c_str());
    pango_font_description_set_absolute_size(description.get(), font.size * PANGO_SCALE);
    pango_font_description_set_weight(description.get(), font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, description.get());
}

// Lays the text out for a box `width` wide (unbounded when not positive)
// and `height` high (one line per paragraph for the modes that do not wrap).
void lay_out(PangoLayout* layout, std::string_view text, const Font& font, double width, LineBreak mode) {
    set_font(layout, font);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    // Clipped lines are neither wrapped nor shortened, only cut at the edge.
    if (width <= 0 || mode == LineBreak::clip) return;
    pango_layout_set_width(layout, pango_units(width));
    switch (mode) {
    case LineBreak::word_wrap:
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        break;
    case LineBreak::char_wrap:
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
        break;
    case LineBreak::clip:
        break;
    case LineBreak::truncate_head:
    case LineBreak::truncate_tail:
    case LineBreak::truncate_middle:
        pango_layout_set_ellipsize(layout, mode == LineBreak::truncate_head   ? PANGO_ELLIPSIZE_START
                                           : mode == LineBreak::truncate_tail ? PANGO_ELLIPSIZE_END
                                                                              : PANGO_ELLIPSIZE_MIDDLE);
        break;
    }
}

Size layout_size(PangoLayout* layout) {
    int width = 0;
    int height = 0;
    pango_layout_get_size(layout, &width, &height);
    return {static_cast<double>(width) / PANGO_SCALE, static_cast<double>(height) / PANGO_SCALE};
}

// Text is laid out with the font's own metrics, neither rounded to whole
// device pixels nor to whole points, so that what is measured in points is
// what any scale draws: rounded, a small title is off by a point every few
// characters, and differently at each scale.
void use_design_metrics(PangoContext* context) {
    pango_context_set_round_glyph_positions(context, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

Layout measuring_layout() {
    const Context context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    auto* pango = static_cast<PangoContext*>(context.get());
    use_design_metrics(pango);
    return Layout(pango_layout_new(pango));
}

PangoAlignment pango_alignment(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::center:
        return PANGO_ALIGN_CENTER;
    case TextAlignment::right:
        return PANGO_ALIGN_RIGHT;
    case TextAlignment::left:
        break;
    }
    return PANGO_ALIGN_LEFT;
}

// Under a scaled context Pango draws an empty line at a fraction of the
// height it measures for it; a zero-width space makes the line as tall as
// one with text, as the measurement has it.
std::string with_full_height_empty_lines(std::string_view text) {
    constexpr std::string_view kZeroWidthSpace = "\u200b";
    std::string full;
    full.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] == '\n')) full.append(kZeroWidthSpace);
        full.push_back(text[i]);
    }
    if (!text.empty() && text.back() == '\n') full.append(kZeroWidthSpace);
    return full;
}

// Draws the text clipped to `rect`, leaving the context's state as it was.
void show_text(cairo_t* cairo, std::string_view text, Rect rect, const Font& font, Colour colour, LineBreak mode,
               TextAlignment alignment) {
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cairo);
    cairo_set_source_rgba(cairo, colour.red, colour.green, colour.blue, colour.alpha);

    const Context context(pango_cairo_create_context(cairo));
    use_design_metrics(static_cast<PangoContext*>(context.get()));
    const Layout layout(pango_layout_new(static_cast<PangoContext*>(context.get())));
    auto* pango = static_cast<PangoLayout*>(layout.get());
    const std::string shown = with_full_height_empty_lines(text);
    lay_out(pango, shown, font, rect.width, mode);
    pango_layout_set_alignment(pango, pango_alignment(alignment));
    double x = rect.x;
    if (mode == LineBreak::clip) {
        // Without a layout width the block is aligned within the rectangle here.
        const double spare = rect.width - layout_size(pango).width;
        x += alignment == TextAlignment::center ? spare / 2 : alignment == TextAlignment::right ? spare : 0;
    }
    cairo_move_to(cairo, x, rect.y);
    pango_cairo_show_layout(cairo, pango);
    cairo_restore(cairo);
}

} // namespace

ScopedDrawingContext::ScopedDrawingContext(cv::Mat& bitmap) : previous_(current_context) {
    current_context = &bitmap;
}

ScopedDrawingContext::~ScopedDrawingContext() {
    current_context = previous_;
}

cv::Mat* current_drawing_context() {
    return current_context;
}

Size measure_text(std::string_view text, const Font& font) {
    const Layout layout = measuring_layout();
    auto* pango = static_cast<PangoLayout*>(layout.get());
    lay_out(pango, text, font, 0, LineBreak::clip);
    return layout_size(pango);
}

Size measure_text(std::string_view text, const Font& font, Size constraint, LineBreak mode) {
    const Layout layout = measuring_layout();
    auto* pango = static_cast<PangoLayout*>(layout.get());
    lay_out(pango, text, font, constraint.width, mode);
    Size size = layout_size(pango);
    if (constraint.width > 0 && size.width > constraint.width) size.width = constraint.width;
    if (constraint.height > 0 && size.height > constraint.height) size.height = constraint.height;
    return size;
}

Font font_fitting_width(std::string_view text, const Font& font, double width, double minimum_size) {
    Font fitted = font;
    while (fitted.size > minimum_size && measure_text(text, fitted).width > width)
        fitted.size = std::max(minimum_size, fitted.size - 0.5);
    return fitted;
}

void draw_text(std::string_view text, Rect rect, const Font& font, Colour colour, LineBreak mode,
               TextAlignment alignment) {
    if (ui::GraphicsContext* view_context = ui::GraphicsContext::current()) {
        show_text(view_context->cairo(), text, rect, font, colour, mode, alignment);
        return;
    }
    cv::Mat* target = current_context;
    if (!target || target->empty() || target->type() != CV_8UC4) return;

    // Cairo keeps pixels as native 32-bit words, B G R X in memory here;
    // the bitmap is turned into that order around the drawing.
    cv::cvtColor(*target, *target, cv::COLOR_RGBA2BGRA);
    {
        const Surface surface(cairo_image_surface_create_for_data(target->data, CAIRO_FORMAT_RGB24, target->cols,
                                                                  target->rows, static_cast<int>(target->step)));
        const Cairo cairo(cairo_create(surface.get()));
        show_text(cairo.get(), text, rect, font, colour, mode, alignment);
        cairo_surface_flush(surface.get());
    }
    cv::cvtColor(*target, *target, cv::COLOR_BGRA2RGBA);
}

} // namespace qn::platform::graphics
