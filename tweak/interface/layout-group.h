#pragma once

#include "qn/platform/ui/view.h"

#include <cstdint>
#include <string>
#include <vector>

// A grid of child views, `cols` to a row, under an optional title band.
// The owner adds the children, then calls layout(); adding a child does not
// place it. Cells are at most `maxHeight` tall; a taller group leaves the
// space below the grid empty.
class QNLayoutGroup : public qn::platform::ui::View {
public:
    using Rect = qn::platform::ui::Rect;

    explicit QNLayoutGroup(const Rect& frame = {});

    // Empty: no title band.
    std::string title() const override { return title_; }
    void setTitle(std::string title);
    std::uint64_t cols() const { return cols_; }
    void setCols(std::uint64_t cols) { cols_ = cols; }
    double maxHeight() const { return maxHeight_; }
    void setMaxHeight(double height) { maxHeight_ = height; }
    // In layout order, each at most once.
    const std::vector<View::Ref>& objs() const { return objs_; }

    void addObject(View::Ref view);
    void removeObject(const View::Ref& view);
    // Takes every subview off, then places the children row by row.
    void layout();

    void draw(qn::platform::ui::GraphicsContext& context, const Rect& dirty) override;
    std::optional<Rect> title_rect(std::string_view text) const override;

private:
    double titleHeight() const;

    std::string title_;
    std::uint64_t cols_ = 1;
    double maxHeight_ = 40;
    std::vector<View::Ref> objs_;
};
