/*
 * Captures one setting page and checks its fonts. draw_setting_page activates the interface if its
 * setting container is missing, then points the page control, the container's index and the scroll
 * offset at the named page. It redraws, takes the shell's screenshot and cuts out the container
 * plus a 10-point margin, converted to pixels. missing_glyphs walks a view tree depth-first and
 * gathers each view's title, segment titles and text-view text. For each text, Pango counts how
 * many glyphs the default Cairo font map cannot supply for a Helvetica 12 description.
 */
#include "tools/qn-pages-frame/pages-frame.h"

#include "qn/platform/services.h"
#include "qn/platform/ui/screen.h"
#include "qn/platform/ui/segmented_control.h"
#include "qn/platform/ui/text_view.h"
#include "qn/platform/ui/window.h"
#include "tweak/interface/setting-view-container.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/ui-handler.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace qn::tools {
namespace {

namespace ui = platform::ui;

// The panel's white margin around the container, in points.
constexpr double kPanelMargin = 10;

// The texts a view shows.
std::vector<std::string> texts_of(const ui::View& view) {
    // The title is always taken, even when empty; unknown_glyphs counts an empty text as zero.
    std::vector<std::string> texts{view.title()};
    if (const auto* segments = dynamic_cast<const ui::SegmentedControl*>(&view)) {
        for (int i = 0; i < segments->segment_count(); ++i) texts.push_back(segments->segment_title(i));
    }
    if (const auto* text = dynamic_cast<const ui::TextView*>(&view)) texts.push_back(text->text());
    return texts;
}

int unknown_glyphs(const std::string& text) {
    // Empty text skips the Pango setup entirely.
    if (text.empty()) return 0;
    PangoFontMap* fonts = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(fonts);
    // A fresh context and layout are made for every text, and all three objects are released
    // before returning.
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("Helvetica 12");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    const int unknown = pango_layout_get_unknown_glyphs_count(layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    g_object_unref(context);
    return unknown;
}

} // namespace

cv::Mat draw_setting_page(emulator::DeviceShell& shell, const std::string& page) {
    UIHandler& handler = UIHandler::instance();
    // A container left open by an earlier call is reused, so later pages do not activate the
    // interface again.
    if (!handler.bridge().setting()) handler.activate();
    const std::shared_ptr<SettingViewContainer> container = handler.bridge().setting();
    if (!container) return {};
    const auto found = std::find(container->keys().begin(), container->keys().end(), page);
    // A page name the container does not list gives an empty matrix, the same result as a screen
    // that does not open.
    if (found == container->keys().end()) return {};
    const auto index = std::distance(container->keys().begin(), found);
    // The page control, the index and the scroll offset are all set, so they agree. The offset is
    // the index times the scroll width: page 2 with a 300-point width scrolls to x = 600.
    container->control()->set_current_page(static_cast<int>(index));
    container->setIndex(index);
    const ui::Rect area = container->scroll()->frame();
    container->scroll()->set_content_offset({static_cast<double>(index) * area.width, 0});
    // The redraw must come before the screenshot, or the previous page would be captured.
    ui::Window::display_all();

    const cv::Mat screen = shell.screenshot();
    const double scale = ui::main_screen_scale();
    // The rectangle is grown by the margin on every side in the container's own points, then
    // converted to screen points.
    const ui::Rect panel = container->convert_rect_to(
        {-kPanelMargin, -kPanelMargin, container->bounds().width + 2 * kPanelMargin,
         container->bounds().height + 2 * kPanelMargin},
        nullptr);
    // Each edge is rounded to whole pixels: at scale 2, a panel x of 5.3 points becomes 10.6 and
    // then pixel 11.
    const cv::Rect pixels(static_cast<int>(std::lround(panel.x * scale)), static_cast<int>(std::lround(panel.y * scale)),
                          static_cast<int>(std::lround(panel.width * scale)),
                          static_cast<int>(std::lround(panel.height * scale)));
    // Intersecting with the screenshot's bounds keeps a panel near an edge from cropping outside
    // the image. The clone owns its pixels.
    return screen(pixels & cv::Rect(0, 0, screen.cols, screen.rows)).clone();
}

int missing_glyphs(const ui::View& view) {
    int missing = 0;
    for (const std::string& text : texts_of(view)) missing += unknown_glyphs(text);
    // Children are added after the view's own texts, so the count covers the whole tree below
    // `view`.
    for (const ui::View::Ref& child : view.subviews()) missing += missing_glyphs(*child);
    return missing;
}

} // namespace qn::tools
