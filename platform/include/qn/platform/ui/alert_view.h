#pragma once

#include "qn/platform/ui/object.h"
#include "qn/platform/ui/view.h"

#include <memory>
#include <string>
#include <vector>

namespace qn::platform::ui {

class AlertView;
class Window;

// Told of an alert's buttons and its closing; every method is optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clicked_button(AlertView&, int /*index*/) {}
    virtual void will_dismiss(AlertView&, int /*index*/) {}
    virtual void did_dismiss(AlertView&, int /*index*/) {}
};

// The platform's modal alert: a title, a message, an optional accessory
// view and its buttons (the cancel button first, index 0, when it has one)
// on a panel in a window of its own at the alert level, dimming the screen
// below. A pressed button tells the delegate its index, then the alert
// closes. A shown alert keeps itself alive until it closes, so its owner
// may drop it from inside the delegate's calls. Main thread only.
class AlertView : public Object, public std::enable_shared_from_this<AlertView> {
public:
    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;

    // An empty cancel title: no cancel button.
    AlertView(std::string title, std::string message, std::string cancel_button_title = {},
              std::vector<std::string> other_button_titles = {});
    ~AlertView() override;
    AlertView(const AlertView&) = delete;
    AlertView& operator=(const AlertView&) = delete;

    const std::string& title() const { return title_; }
    void set_title(std::string title);
    const std::string& message() const { return message_; }
    void set_message(std::string message);
    std::int64_t tag() const { return tag_; }
    void set_tag(std::int64_t tag) { tag_ = tag; }
    AlertViewDelegate* delegate() const { return delegate_; }
    // Not kept alive by the alert.
    void set_delegate(AlertViewDelegate* delegate) { delegate_ = delegate; }
    const View::Ref& accessory_view() const { return accessory_; }
    void set_accessory_view(View::Ref view);

    // The new button's index.
    int add_button(std::string title);
    int number_of_buttons() const { return static_cast<int>(buttons_.size()); }
    // -1 without a cancel button.
    int cancel_button_index() const { return cancel_index_; }
    std::string button_title(int index) const;

    bool visible() const { return window_ != nullptr; }
    void show();
    // Closes as if the button had been pressed, without telling clicked_button.
    void dismiss_with_clicked_button(int index, bool animated);
    // Closes as the cancel button would (index -1 without one), telling no click.
    void dismiss();
    // The window while shown (null otherwise).
    Window* window() const { return window_.get(); }

private:
    void press(int index);
    void rebuild();

    std::string title_;
    std::string message_;
    std::int64_t tag_ = 0;
    AlertViewDelegate* delegate_ = nullptr;
    View::Ref accessory_;
    std::vector<std::string> buttons_;
    int cancel_index_ = -1;
    std::shared_ptr<Window> window_;
    std::shared_ptr<AlertView> self_;
};

} // namespace qn::platform::ui
