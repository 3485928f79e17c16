/*
 * Builds a modal alert: a dimmed full-screen window at alert level holding a centred, rounded
 * panel with title, message, an optional accessory view and the buttons. Each setter that changes
 * content stores it and calls rebuild, which recreates the whole panel from scratch but only while
 * the alert is on screen. show() makes the alert hold itself through self_ until it is dismissed;
 * a button press tells the delegate of the click and then dismisses, with will_dismiss before and
 * did_dismiss after the window is torn down.
 */
#include "qn/platform/ui/alert_view.h"

#include "qn/platform/ui/button.h"
#include "qn/platform/ui/font.h"
#include "qn/platform/ui/label.h"
#include "qn/platform/ui/screen.h"
#include "qn/platform/ui/window.h"

#include <algorithm>

namespace qn::platform::ui {
namespace {

// Inset of the text from the panel's sides, and the space left above the title and above the
// buttons.
constexpr double kMargin = 16;
constexpr Colour kDimmed{0, 0, 0, 0.4};
constexpr Colour kPanel{0.97, 0.97, 0.97, 1};
constexpr Colour kSeparator{0.8, 0.8, 0.8, 1};

// A label of the panel, wrapped to its width; its height.
double add_text(View& panel, const std::string& text, const graphics::Font& font, double top) {
    // Empty text adds no label and no height, so a missing title or message leaves no gap.
    if (text.empty()) return 0;
    // The label starts with zero height; it is measured at the panel's text width and then given
    // the measured height.
    auto label = std::make_shared<Label>(Rect{kMargin, top, AlertView::kWidth - 2 * kMargin, 0});
    label->set_text(text);
    label->set_font(font);
    label->set_lines(0);
    label->set_alignment(graphics::TextAlignment::center);
    const double height = label->size_that_fits({AlertView::kWidth - 2 * kMargin, 0}).height;
    label->set_frame({kMargin, top, AlertView::kWidth - 2 * kMargin, height});
    panel.add_subview(label);
    return height;
}

} // namespace

AlertView::AlertView(std::string title, std::string message, std::string cancel_button_title,
                     std::vector<std::string> other_button_titles)
    : title_(std::move(title)), message_(std::move(message)) {
    // The cancel button is added first, so it takes index 0 and the other buttons follow from 1;
    // with no cancel title the others start at 0 and cancel_index_ keeps its initial value.
    if (!cancel_button_title.empty()) cancel_index_ = add_button(std::move(cancel_button_title));
    for (std::string& other : other_button_titles) add_button(std::move(other));
}

AlertView::~AlertView() = default;

void AlertView::set_title(std::string title) {
    title_ = std::move(title);
    // rebuild returns at once until show(), so setters called before then only store the value.
    rebuild();
}

void AlertView::set_message(std::string message) {
    message_ = std::move(message);
    rebuild();
}

void AlertView::set_accessory_view(View::Ref view) {
    accessory_ = std::move(view);
    rebuild();
}

int AlertView::add_button(std::string title) {
    buttons_.push_back(std::move(title));
    rebuild();
    // The new button's index, which is the one later passed to press and to the delegate.
    return number_of_buttons() - 1;
}

std::string AlertView::button_title(int index) const {
    // An out-of-range index, including a negative one, gives an empty title.
    return index >= 0 && index < number_of_buttons() ? buttons_[static_cast<std::size_t>(index)] : std::string();
}

void AlertView::show() {
    // Showing an alert already on screen does nothing.
    if (window_) return;
    // The alert keeps a strong reference to itself while shown, so it survives its last outside
    // owner; this only works when it is owned by a shared_ptr, otherwise lock yields null.
    self_ = weak_from_this().lock();
    window_ = std::make_shared<Window>(main_screen_bounds());
    window_->set_level(window_level::alert);
    window_->set_background_colour(kDimmed);
    rebuild();
    window_->show();
}

void AlertView::rebuild() {
    if (!window_) return;
    window_->remove_all_subviews();
    auto panel = std::make_shared<View>();
    panel->set_background_colour(kPanel);
    panel->set_corner_radius(12);
    panel->set_clips_to_bounds(true);
    // y runs down the panel and ends as its total height.
    double y = kMargin + 4;
    y += add_text(*panel, title_, bold_system_font(17), y);
    // Four points separate title and message only when both are present.
    if (!title_.empty() && !message_.empty()) y += 4;
    y += add_text(*panel, message_, system_font(13), y);
    if (accessory_) {
        const Rect f = accessory_->frame();
        y += 8;
        // The accessory keeps its own size and is centred across the panel.
        accessory_->set_frame({(kWidth - f.width) / 2, y, f.width, f.height});
        panel->add_subview(accessory_);
        y += f.height;
    }
    y += kMargin;
    // Two buttons side by side, the cancel button left; more stacked, cancel last.
    const bool side_by_side = number_of_buttons() == 2;
    std::vector<int> order;
    for (int i = 0; i < number_of_buttons(); ++i) {
        if (i != cancel_index_) order.push_back(i);
    }
    if (cancel_index_ >= 0) order.insert(side_by_side ? order.begin() : order.end(), cancel_index_);
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        const int index = order[slot];
        const Rect frame = side_by_side ? Rect{kWidth / 2 * static_cast<double>(slot), y, kWidth / 2, kButtonHeight}
                                        : Rect{0, y + kButtonHeight * static_cast<double>(slot), kWidth, kButtonHeight};
        auto button = std::make_shared<Button>(frame);
        button->set_title(button_title(index));
        button->set_font(index == cancel_index_ ? bold_system_font(17) : system_font(17));
        button->set_border_width(0.5);
        button->set_border_colour(kSeparator);
        // The button reports its own index, not its slot in the on-screen order.
        button->add_target(ControlEvent::touch_up_inside, [this, index](Control&, const Event*) { press(index); });
        panel->add_subview(button);
    }
    // Side by side the buttons share one row; stacked, each takes a row of its own.
    y += side_by_side ? kButtonHeight : kButtonHeight * static_cast<double>(order.size());
    const Rect screen = window_->bounds();
    // The panel is centred on the window, which covers the main screen.
    panel->set_frame({(screen.width - kWidth) / 2, (screen.height - y) / 2, kWidth, y});
    window_->add_subview(panel);
}

void AlertView::press(int index) {
    // Keeps the alert alive across the delegate call, which may drop the last outside reference.
    const auto keep = weak_from_this().lock();
    if (delegate_) delegate_->clicked_button(*this, index);
    dismiss_with_clicked_button(index, true);
}

// The second argument is ignored; clearing window_ makes a second dismiss, and any rebuild, do
// nothing.
void AlertView::dismiss_with_clicked_button(int index, bool) {
    if (!window_) return;
    // Kept until the closing is over, whoever drops the alert meanwhile.
    const auto keep = self_;
    if (delegate_) delegate_->will_dismiss(*this, index);
    // The delegate hears will_dismiss while the window is still up and did_dismiss only after it
    // is gone.
    window_->set_hidden(true);
    window_->remove_all_subviews();
    window_.reset();
    self_.reset();
    if (delegate_) delegate_->did_dismiss(*this, index);
}

void AlertView::dismiss() {
    // Reports the cancel index, which is whatever cancel_index_ holds when the alert has no cancel
    // button.
    dismiss_with_clicked_button(cancel_index_, true);
}

} // namespace qn::platform::ui
