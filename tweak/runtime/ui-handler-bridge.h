#pragma once

#include "qn/platform/ui/label.h"
#include "tweak/interface/ad-banner-view-controller.h"
#include "tweak/interface/algorithm-simulate.h"
#include "tweak/interface/alert-view.h"
#include "tweak/interface/quick-bar.h"
#include "tweak/interface/setting-view-container.h"
#include "tweak/interface/window.h"

#include <boost/signals2/signal.hpp>

#include <memory>
#include <string>

namespace qn {

// The one way from the interface controller to the views of the home
// screen: it builds, shows and releases the overlay window with the tip and
// the quick bar, the setting container, the simulator, the message alerts
// and the panel, and hands every press and closing they report to the
// controller unchanged. The views hold it without keeping it alive. Main
// thread only.
class UIHandlerBridge : public QNAlertViewDelegate, public QNQuickBarDelegate, public ADBannerViewControllerDelegate {
public:
    // What the overlay put on screen, for whoever watches it.
    enum class Shown { Tip, Alert, ConfirmAlert, AlertText, BannerOpened };
    struct Entry {
        Shown what;
        std::string text;
        bool operator==(const Entry&) const = default;
    };

    UIHandlerBridge();
    ~UIHandlerBridge() override;

    // The overlay window with the tip at its foot and the quick bar above
    // the board.
    void initInterface();
    void releaseInterface();
    void initSetting();
    void showSetting();
    // The live page writes its controls into the settings, then the
    // container goes.
    void releaseSetting();
    // The simulator screen, its Go and Close wired to the controller.
    void initSimulate();
    void showSimulate();
    void releaseSimulate();
    void showAlertWithView(const platform::ui::View::Ref& view, bool cancel);
    void showAlert(const std::string& text);
    void showAlertAndConfrim(const std::string& text);
    // Replaces the message of the alert on screen; nothing without one.
    void setAlertMessage(const std::string& text);
    // Every window released, the alert and the panel taken down unanswered:
    // the controller hears nothing.
    void releaseAll();
    // The user opened the ad of a banner: the setting screen closes 0.1 s later.
    void onADBannerOpen() override;
    // What the overlay's banners received and opened, told to the client library.
    static void reportBanner(const std::string& message);
    // The tip's text (nothing is shown without the overlay window).
    void setTip(const std::string& text);

    const std::shared_ptr<QNWindow>& window() const { return window_; }
    const std::shared_ptr<platform::ui::Label>& tip() const { return tip_; }
    const QNAlertView::Ref& alert() const { return alert_; }
    const QNAlertView::Ref& container() const { return container_; }
    void setContainer(QNAlertView::Ref container) { container_ = std::move(container); }
    const std::shared_ptr<SettingViewContainer>& setting() const { return setting_; }
    const std::shared_ptr<QNQuickBar>& bar() const { return bar_; }
    const std::shared_ptr<VHAlgorithmSimulate>& simulate() const { return simulate_; }

    // Every tip and alert text as it is shown, for whoever watches.
    boost::signals2::signal<void(Shown what, const std::string& text)> shown_signal;

    void onAlertWillDismiss(QNAlertView& alert) override;
    void onAlertPressConfirm(QNAlertView& alert) override;
    void onAlertPressCancel(QNAlertView& alert) override;
    void onQuickBarPressEmpty() override;
    void onQuickBarPressStopButton(Button& sender) override;
    void onQuickBarPressComboButton(Button& sender) override;
    void onQuickBarPressQuestionButton(Button& sender) override;
    void onQuickBarPressSimulateButton(Button& sender) override;
    void onQuickBarPressSmokeButton(Button& sender) override;
    void onQuickBarPressBoundaryBreakingButton(Button& sender) override;
    void onQuickBarPressClose(Button& sender) override;

    UIHandlerBridge(const UIHandlerBridge&) = delete;
    UIHandlerBridge& operator=(const UIHandlerBridge&) = delete;

private:
    void showAlert(QNAlertView::Ref alert, const std::string& text, Shown what);

    std::shared_ptr<QNWindow> window_;
    QNAlertView::Ref alert_;
    QNAlertView::Ref container_;
    std::shared_ptr<platform::ui::Label> tip_;
    std::shared_ptr<SettingViewContainer> setting_;
    std::shared_ptr<QNQuickBar> bar_;
    std::shared_ptr<VHAlgorithmSimulate> simulate_;
};

} // namespace qn
