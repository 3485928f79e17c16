#pragma once

#include "qn/platform/ui/alert_view.h"
#include "qn/platform/ui/geometry.h"
#include "qn/platform/ui/view.h"
#include "qn/platform/ui/window.h"
#include "tweak/interface/ad-banner-view-controller.h"

#include <cstdint>
#include <memory>
#include <string>

class QNAlertView;

// Told of a presenter's buttons and of its closing.
class QNAlertViewDelegate {
public:
    virtual ~QNAlertViewDelegate() = default;
    // The presenter is closing; may come twice for one panel.
    virtual void onAlertWillDismiss(QNAlertView& alert) = 0;
    // A button other than the first.
    virtual void onAlertPressConfirm(QNAlertView& alert) = 0;
    // The first (cancel) button.
    virtual void onAlertPressCancel(QNAlertView& alert) = 0;
};

// Presents everything modal of the overlay: message alerts ("Cancel", or
// "Cancel" and "OK") and the big panels, each panel rounded and white in a
// window of its own above every overlay window. Main thread only; the
// delegate may drop the presenter from inside its calls.
class QNAlertView : public qn::platform::ui::AlertViewDelegate, public std::enable_shared_from_this<QNAlertView> {
public:
    using Ref = std::shared_ptr<QNAlertView>;

    static Ref clearStyle();
    static Ref onlyCancelStyle();
    static Ref bothCancelAndConfirmStyle();
    ~QNAlertView() override;

    // The panel's scale for a panel of `panel` points on a screen of
    // `screen` points with the zoom preference on: never below 1, at most 1.5.
    static double zoomScale(qn::platform::ui::Size screen, qn::platform::ui::Size panel);

    const std::shared_ptr<qn::platform::ui::AlertView>& obj() const { return obj_; }
    QNAlertViewDelegate* delegate() const { return delegate_; }
    // Not kept alive by the presenter.
    void setDelegate(QNAlertViewDelegate* delegate) { delegate_ = delegate; }
    const std::shared_ptr<qn::platform::ui::Window>& window() const { return window_; }
    // The message alert's banner; null for panels.
    ADBannerViewController* banner() const { return banner_.get(); }
    std::string title() const;
    void setTitle(std::string title);
    std::string message() const;
    void setMessage(std::string message);
    std::int64_t tag() const;
    void setTag(std::int64_t tag);

    // The message alert with a banner under the message that reports to `report`.
    void showWithADBanner(ADBannerViewController::Reporter report = {});
    void showWithView(const qn::platform::ui::View::Ref& view);
    void dismiss();
    void dismissWithClickedButtonIndex(int index, bool animated);

    // The platform alert's button press.
    void clicked_button(qn::platform::ui::AlertView& alert, int index) override;

private:
    explicit QNAlertView(std::shared_ptr<qn::platform::ui::AlertView> obj);
    static Ref make(std::string cancel, std::vector<std::string> others);

    std::shared_ptr<qn::platform::ui::AlertView> obj_;
    QNAlertViewDelegate* delegate_ = nullptr;
    std::shared_ptr<qn::platform::ui::Window> window_;
    std::unique_ptr<ADBannerViewController> banner_;
};
