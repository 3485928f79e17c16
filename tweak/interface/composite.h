#pragma once

#include "tweak/interface/composite-row.h"

#include "qn/platform/ui/view.h"

#include <memory>
#include <vector>

// The six rune colours' rules, heart to dark, one row under the other,
// filled from the game settings when made.
class QNComposite : public qn::platform::ui::View {
public:
    using Rect = qn::platform::ui::Rect;

    explicit QNComposite(const Rect& frame = {});

    // For rune types 4 to 9 in order.
    const std::vector<std::shared_ptr<QNCompositeRow>>& rows() const { return rows_; }
    // The height of each row.
    double minHeight() const { return minHeight_; }

private:
    void initialize();

    std::vector<std::shared_ptr<QNCompositeRow>> rows_;
    double minHeight_ = 37.5;
};
