#pragma once

#include "tweak/interface/segmented-control.h"

#include "qn/platform/graphics.h"
#include "qn/platform/ui/view.h"

#include <cstdint>
#include <memory>
#include <string>

// One rune colour's rule on the Weight page: its name, a box that cycles
// the attack pattern on each tap, and a "-" / "+" priority choice.
class QNCompositeRow : public qn::platform::ui::View {
public:
    using Rect = qn::platform::ui::Rect;
    using TouchList = qn::platform::ui::TouchList;
    using Event = qn::platform::ui::Event;

    explicit QNCompositeRow(const Rect& frame = {});

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const qn::platform::graphics::Font& font() const { return font_; }
    // The language text of the pattern; empty for an index out of range.
    const std::string& pattern() const { return pattern_; }
    // qn::AttackPatternType, 0 to 5.
    std::uint8_t patternIndex() const { return patternIndex_; }
    void setPatternIndex(std::uint8_t index);
    const std::shared_ptr<QNSegmentedControl>& priority() const { return priority_; }
    // qn::PriorityType, kept as the selection of `priority`: 0 is "-", 1
    // none, 2 "+". Values above 2 select none.
    std::uint8_t priorityIndex() const;
    void setPriorityIndex(std::uint8_t index);

    void draw(qn::platform::ui::GraphicsContext& context, const Rect& dirty) override;
    void touches_began(const TouchList& touches, const Event& event) override;
    void touches_moved(const TouchList& touches, const Event& event) override;
    void touches_ended(const TouchList& touches, const Event& event) override;
    void touches_cancelled(const TouchList& touches, const Event& event) override;
    std::optional<Rect> title_rect(std::string_view text) const override;

private:
    void setPressed(bool pressed);

    std::string name_;
    qn::platform::graphics::Font font_;
    std::string pattern_;
    std::uint8_t patternIndex_ = 0;
    std::shared_ptr<QNSegmentedControl> priority_;
    Rect patternBox_;
    // While a touch that began in the pattern box is down.
    bool pressed_ = false;
};
