#pragma once

#include "tweak/interface/switch-delegate.h"

#include "qn/platform/ui/view.h"

#include <memory>
#include <string>

// A toggle with a title. Plain style: filled with the accent colour while
// on. Light style: a small status box at the right, green while on. Every
// touch flips it when it lifts, wherever the finger is then.
class QNSwitch : public qn::platform::ui::View {
public:
    using Rect = qn::platform::ui::Rect;
    using TouchList = qn::platform::ui::TouchList;
    using Event = qn::platform::ui::Event;

    explicit QNSwitch(const Rect& frame = {});

    // Not kept alive by the switch.
    void setDelegate(std::weak_ptr<QNSwitchDelegate> delegate) { delegate_ = std::move(delegate); }
    bool enable() const { return enable_; }
    // Stores, redraws and tells the delegate, on every call.
    void setEnable(bool enable);
    std::string title() const override { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    bool light() const { return light_; }
    void setLight(bool light) { light_ = light; }

    void draw(qn::platform::ui::GraphicsContext& context, const Rect& dirty) override;
    void touches_began(const TouchList& touches, const Event& event) override;
    void touches_moved(const TouchList& touches, const Event& event) override;
    void touches_ended(const TouchList& touches, const Event& event) override;
    void touches_cancelled(const TouchList& touches, const Event& event) override;

private:
    void drawStatusBox(qn::platform::ui::GraphicsContext& context) const;

    std::weak_ptr<QNSwitchDelegate> delegate_;
    bool enable_ = false;
    std::string title_;
    bool light_ = false;
};
