/*
 * A control whose title, image and title colour are kept per control state and looked up for the
 * current state, falling back to the normal state's value. Setters store the value for one state
 * and request a redisplay; draw stretches the current image over the bounds and then draws the
 * title centred.
 */
#include "qn/platform/ui/button.h"

#include "qn/platform/ui/font.h"
#include "qn/platform/ui/graphics_context.h"

namespace qn::platform::ui {

Button::Button(const Rect& frame) : Control(frame), font_(system_font(15)) {
    // Highlighted titles use the tint colour at 0.2 alpha; disabled ones are grey.
    title_colours_[ControlState::normal] = kTintColour;
    title_colours_[ControlState::highlighted] = {kTintColour.red, kTintColour.green, kTintColour.blue, 0.2};
    title_colours_[ControlState::disabled] = {0.5, 0.5, 0.5, 1};
}

template <typename T>
std::optional<T> Button::for_state(const std::map<ControlState, T>& values, ControlState state) {
    // Example: highlighted with no highlighted title gives the normal title; with neither stored
    // the result is nullopt and the caller's default applies.
    if (const auto found = values.find(state); found != values.end()) return found->second;
    if (const auto found = values.find(ControlState::normal); found != values.end()) return found->second;
    return std::nullopt;
}

void Button::set_title(std::string title, ControlState state) {
    titles_[state] = std::move(title);
    set_needs_display();
}

void Button::set_title_colour(const Colour& colour, ControlState state) {
    title_colours_[state] = colour;
    set_needs_display();
}

void Button::set_image(Image::Ref image, ControlState state) {
    images_[state] = std::move(image);
    set_needs_display();
}

void Button::set_font(const graphics::Font& font) {
    font_ = font;
    set_needs_display();
}

std::string Button::title() const {
    return for_state(titles_, state()).value_or(std::string());
}

Image::Ref Button::current_image() const {
    return for_state(images_, state()).value_or(nullptr);
}

Colour Button::current_title_colour() const {
    return for_state(title_colours_, state()).value_or(kTintColour);
}

void Button::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    if (const Image::Ref image = current_image()) context.draw_image(*image, b);
    const std::string text = title();
    if (text.empty()) return;
    // The title is measured on one unwrapped line and its rectangle is exactly that tall and
    // vertically centred: bounds 44 high and text 18 high give a top of y + 13; a title wider than
    // the button is shortened in the middle.
    const graphics::Size size = graphics::measure_text(text, font_);
    const double top = b.y + (b.height - size.height) / 2;
    context.draw_text(text, {b.x, top, b.width, size.height}, font_, current_title_colour(),
                      graphics::LineBreak::truncate_middle, graphics::TextAlignment::center);
}

} // namespace qn::platform::ui
