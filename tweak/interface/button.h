#pragma once

#include "qn/platform/ui/view.h"

#include <functional>
#include <string>

// A flat button: a light grey outline and a small title, in the accent
// colour while enabled. It turns light grey while pressed and sends its
// action when a touch is lifted inside it. A disabled button takes no
// touches.
class QNButton : public qn::platform::ui::View {
public:
    using Rect = qn::platform::ui::Rect;
    using TouchList = qn::platform::ui::TouchList;
    using Event = qn::platform::ui::Event;
    // The target's action, bound to it; the button is the one argument.
    // Capture the target weakly: the button does not keep it.
    using Action = std::function<void(QNButton& sender)>;

    // Also made with a zero frame and placed later by a group.
    explicit QNButton(const Rect& frame = {});

    // Nothing: a tap does nothing.
    void setTarget(Action action) { action_ = std::move(action); }
    std::string title() const override { return title_; }
    void setTitle(std::string title);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    void draw(qn::platform::ui::GraphicsContext& context, const Rect& dirty) override;
    void touches_began(const TouchList& touches, const Event& event) override;
    void touches_moved(const TouchList& touches, const Event& event) override;
    void touches_ended(const TouchList& touches, const Event& event) override;
    void touches_cancelled(const TouchList& touches, const Event& event) override;

private:
    Action action_;
    std::string title_;
    bool enabled_ = true;
};
