#pragma once

#include "qn/platform/ui/control.h"
#include "qn/platform/ui/image.h"

#include <map>
#include <optional>
#include <string>

namespace qn::platform::ui {

// A push button: an image filling its bounds and a centred title, each
// chosen by the control's state (the normal one where a state has none).
// With neither it is a clear area that takes taps.
class Button : public Control {
public:
    explicit Button(const Rect& frame = {});

    void set_title(std::string title, ControlState state = ControlState::normal);
    void set_title_colour(const Colour& colour, ControlState state = ControlState::normal);
    void set_image(Image::Ref image, ControlState state = ControlState::normal);
    const graphics::Font& font() const { return font_; }
    void set_font(const graphics::Font& font);

    // For the state shown now.
    std::string title() const override;
    Image::Ref current_image() const;
    Colour current_title_colour() const;

    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    template <typename T>
    static std::optional<T> for_state(const std::map<ControlState, T>& values, ControlState state);

    std::map<ControlState, std::string> titles_;
    std::map<ControlState, Colour> title_colours_;
    std::map<ControlState, Image::Ref> images_;
    graphics::Font font_;
};

} // namespace qn::platform::ui
