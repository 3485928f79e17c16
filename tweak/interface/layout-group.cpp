/*
 * Keeps an ordered list of child views with no repeats, and places them as a grid only when
 * layout() is called. When a title is set, a band maxHeight_ tall is reserved at the top. layout()
 * takes every subview off first, so calling it again after adding or removing children rebuilds
 * the grid with no stale views. draw paints the title itself, centred vertically in that band.
 */
#include "tweak/interface/layout-group.h"

#include "tweak/interface/layout-common.h"

#include "qn/cocoa/draw.h"
#include "qn/platform/ui/font.h"

#include <algorithm>

namespace ui = qn::platform::ui;
namespace draw = qn::cocoa::draw;

QNLayoutGroup::QNLayoutGroup(const Rect& frame) : View(frame) {}

void QNLayoutGroup::setTitle(std::string title) {
    title_ = std::move(title);
    set_needs_display();
}

void QNLayoutGroup::addObject(View::Ref view) {
    // Null views and views already listed are ignored, so each child takes exactly one cell.
    if (!view || std::find(objs_.begin(), objs_.end(), view) != objs_.end()) return;
    objs_.push_back(std::move(view));
}

void QNLayoutGroup::removeObject(const View::Ref& view) {
    // This only takes the view off the list; it stays on screen until the next layout().
    std::erase(objs_, view);
}

double QNLayoutGroup::titleHeight() const {
    return title_.empty() ? 0 : maxHeight_;
}

void QNLayoutGroup::layout() {
    remove_all_subviews();
    if (objs_.empty()) return;
    // No columns would divide by zero: one column is the least a grid has.
    const std::uint64_t cols = std::max<std::uint64_t>(cols_, 1);
    // The row count rounds up: 5 children in 2 columns need 3 rows.
    const std::uint64_t rows = (objs_.size() + cols - 1) / cols;
    const double top = titleHeight();
    // Rows share the room below the title but are capped: at height 200 with no title, maxHeight
    // 40 and 3 rows, the cells are min(40, 66.7) = 40 tall.
    const double height = std::min(maxHeight_, (bounds().height - top) / static_cast<double>(rows));
    const double width = bounds().width / static_cast<double>(cols);
    for (std::size_t i = 0; i < objs_.size(); ++i) {
        // Children fill the grid left to right, then down: with 2 columns, child 3 lands in column
        // 1 of row 1.
        const auto column = static_cast<double>(i % cols);
        const auto row = static_cast<double>(i / cols);
        objs_[i]->set_frame({width * column, top + height * row, width, height});
        add_subview(objs_[i]);
    }
}

void QNLayoutGroup::draw(ui::GraphicsContext& context, const Rect& dirty) {
    View::draw(context, dirty);
    if (title_.empty()) return;
    const draw::Font font = ui::system_font(12);
    const double text_height = draw::string_size_with_font(title_, font).height;
    draw::draw_string(title_, {0, (maxHeight_ - text_height) / 2, bounds().width, maxHeight_}, font,
                      qn::interface::colour::black);
}

std::optional<ui::Rect> QNLayoutGroup::title_rect(std::string_view text) const {
    if (text.empty() || text != title_) return std::nullopt;
    return Rect{0, 0, bounds().width, titleHeight()};
}
