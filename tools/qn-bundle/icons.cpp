/*
 * Draws the bundle's button icons and edge-strip arrows with cairo and writes each one as a PNG
 * file. write_icons walks a table of button names and glyph painters. For each button it makes a
 * normal and a highlighted picture through icon, which fills a rounded square in the background
 * colour and then lets the glyph draw in the glyph colour. draw gives every picture its own ARGB
 * surface and context, and write_png encodes it in memory and then writes it atomically. After the
 * first failure nothing more is drawn and no names are returned.
 */
#include "tools/qn-bundle/icons.h"

#include "qn/platform/host_files.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace qn::bundle {
namespace {

// Button icons at two pixels per point of the iPad's 45-point buttons.
constexpr int kIconSide = 90;
// The edge strip: 10 by 87.5 points on a phone, at two pixels per point.
constexpr int kArrowWidth = 20;
// 87.5 points at two pixels per point.
constexpr int kArrowHeight = 175;

// Red, green and blue from 0 to 1, as cairo_set_source_rgb takes them.
struct Style {
    double background[3];
    double glyph[3];
};

constexpr Style kNormal{{0.20, 0.24, 0.30}, {1.0, 1.0, 1.0}};
constexpr Style kHighlighted{{0.98, 0.62, 0.12}, {0.12, 0.12, 0.14}};

using Glyph = std::function<void(cairo_t*)>;

// Four quarter arcs, clockwise in cairo's downward y, starting at the top right corner; each line
// between arcs is a straight edge. The new sub-path keeps a line from joining any earlier current
// point. At side 90 and radius 14, the corners centre on (76, 14), (76, 76), (14, 76) and (14,
// 14).
void rounded_square(cairo_t* cr, double side, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, side - radius, radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, side - radius, side - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, radius, side - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, radius, radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A 36-pixel square from 27 to 63, centred on 45, the middle of the 90-pixel icon.
void stop_glyph(cairo_t* cr) {
    cairo_rectangle(cr, 27, 27, 36, 36);
    cairo_fill(cr);
}

// Two linked rings: runes chained into combos.
void combo_glyph(cairo_t* cr) {
    // The centres are 22 apart and each radius is 14, so the rings overlap. Each stroke clears the
    // path, so the second ring starts without a line from the first.
    cairo_set_line_width(cr, 7);
    cairo_arc(cr, 34, 45, 14, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_arc(cr, 56, 45, 14, 0, 2 * M_PI);
    cairo_stroke(cr);
}

void question_glyph(cairo_t* cr) {
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The arc starts at the circle's left (31, 34) and turns 1.3 half-turns over the top, the
    // hook; the line drops to the stem's foot at y 56, and the dot sits apart at y 69.
    cairo_arc(cr, 45, 34, 14, M_PI, 2.3 * M_PI);
    cairo_line_to(cr, 45, 56);
    cairo_stroke(cr);
    cairo_arc(cr, 45, 69, 5.5, 0, 2 * M_PI);
    cairo_fill(cr);
}

// A small board with a route drawn across it.
void simulate_glyph(cairo_t* cr) {
    cairo_set_line_width(cr, 2);
    // Lines at 21, 37, 53 and 69 each way make a 3 x 3 grid of 16-pixel cells; 29, 45 and 61 are
    // cell centres, so the route runs cell to cell and ends in a dot.
    for (int i = 0; i <= 3; ++i) {
        cairo_move_to(cr, 21 + i * 16, 21);
        cairo_line_to(cr, 21 + i * 16, 69);
        cairo_move_to(cr, 21, 21 + i * 16);
        cairo_line_to(cr, 69, 21 + i * 16);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 29, 61);
    cairo_line_to(cr, 29, 29);
    cairo_line_to(cr, 45, 45);
    cairo_line_to(cr, 61, 29);
    cairo_stroke(cr);
    cairo_arc(cr, 61, 29, 6, 0, 2 * M_PI);
    cairo_fill(cr);
}

// A cloud of puffs: smoke cleared away.
void smoke_glyph(cairo_t* cr) {
    // Each circle starts its own sub-path so no lines join them, and one fill covers them all
    // together.
    const double puffs[][3] = {{32, 52, 12}, {47, 42, 15}, {61, 52, 12}, {46, 58, 11}};
    for (const auto& puff : puffs) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, puff[0], puff[1], puff[2], 0, 2 * M_PI);
    }
    cairo_fill(cr);
}

// Rays bursting out of a broken ring: the boundary breaks.
void burst_glyph(cairo_t* cr) {
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Eight rays 45 degrees apart, each from radius 17 out to 30 around the centre, with a filled
    // dot of radius 10 inside.
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4;
        cairo_move_to(cr, 45 + 17 * std::cos(angle), 45 + 17 * std::sin(angle));
        cairo_line_to(cr, 45 + 30 * std::cos(angle), 45 + 30 * std::sin(angle));
    }
    cairo_stroke(cr);
    cairo_arc(cr, 45, 45, 10, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Two strokes from 28 to 62 cross at 45, the middle of the icon.
void close_glyph(cairo_t* cr) {
    cairo_set_line_width(cr, 9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 28, 28);
    cairo_line_to(cr, 62, 62);
    cairo_move_to(cr, 62, 28);
    cairo_line_to(cr, 28, 62);
    cairo_stroke(cr);
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// cairo's write callback: the closure is the string write_png passes, and every chunk is appended
// to it.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Encoded in memory, then written whole as every picture is.
bool write_png(cairo_surface_t* surface, const std::filesystem::path& path, std::string& error) {
    // Flushed so that all drawing is on the surface before it is encoded.
    cairo_surface_flush(surface);
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface, append_bytes, &bytes) != CAIRO_STATUS_SUCCESS) {
        error = path.string() + ": the picture does not encode";
        return false;
    }
    return platform::files::write_atomically(path, bytes, error);
}

// The context is declared after the surface, so it is destroyed first; the surface starts fully
// transparent, so whatever paint leaves bare stays clear.
bool draw(const std::filesystem::path& path, int width, int height, const std::function<void(cairo_t*)>& paint,
          std::string& error) {
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    paint(cr.get());
    return write_png(surface.get(), path, error);
}

// The glyph colour is set before the glyph runs, so glyphs draw with whatever source is current.
void icon(cairo_t* cr, const Style& style, const Glyph& glyph) {
    rounded_square(cr, kIconSide, 14);
    cairo_set_source_rgb(cr, style.background[0], style.background[1], style.background[2]);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, style.glyph[0], style.glyph[1], style.glyph[2]);
    glyph(cr);
}

// A right-pointing triangle in the middle of the strip.
void arrow(cairo_t* cr, const Style& style) {
    // The triangle's tip is at x 16 on the strip's vertical middle, 87.5, and it spans 24 pixels
    // from top to bottom.
    cairo_rectangle(cr, 0, 0, kArrowWidth, kArrowHeight);
    cairo_set_source_rgb(cr, style.background[0], style.background[1], style.background[2]);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, style.glyph[0], style.glyph[1], style.glyph[2]);
    cairo_move_to(cr, 5, kArrowHeight / 2.0 - 12);
    cairo_line_to(cr, 16, kArrowHeight / 2.0);
    cairo_line_to(cr, 5, kArrowHeight / 2.0 + 12);
    cairo_close_path(cr);
    cairo_fill(cr);
}

} // namespace

std::vector<std::string> write_icons(const std::filesystem::path& folder, std::string& error) {
    const struct {
        const char* name;
        Glyph glyph;
    } buttons[] = {
        {"icon_stop", stop_glyph},         {"icon_combo", combo_glyph}, {"icon_question", question_glyph},
        {"icon_simulate", simulate_glyph}, {"icon_smoke", smoke_glyph}, {"icon_spirit_burst", burst_glyph},
        {"icon_close", close_glyph},
    };
    std::vector<std::string> written;
    // Once an error is set, later calls do nothing, so the first failure's reason is the one kept.
    const auto add = [&](const std::string& name, int width, int height, const std::function<void(cairo_t*)>& paint) {
        if (!error.empty()) return;
        if (draw(folder / name, width, height, paint, error)) written.push_back(name);
    };
    for (const auto& button : buttons) {
        // The glyph is copied into a local that the lambdas capture by reference; add runs each
        // lambda before the loop moves on.
        const Glyph glyph = button.glyph;
        add(std::string(button.name) + ".png", kIconSide, kIconSide, [&](cairo_t* cr) { icon(cr, kNormal, glyph); });
        add(std::string(button.name) + "_light.png", kIconSide, kIconSide,
            [&](cairo_t* cr) { icon(cr, kHighlighted, glyph); });
    }
    add("icon_right_arrow.png", kArrowWidth, kArrowHeight, [](cairo_t* cr) { arrow(cr, kNormal); });
    // The bar looks its highlighted arrow up under this name, without an extension.
    add("icon_right_arrowlight", kArrowWidth, kArrowHeight, [](cairo_t* cr) { arrow(cr, kHighlighted); });
    // With an error, no names are returned, though files written before it stay in the folder. In
    // full there are 16: 7 buttons twice each and the 2 arrows.
    if (!error.empty()) written.clear();
    return written;
}

} // namespace qn::bundle
