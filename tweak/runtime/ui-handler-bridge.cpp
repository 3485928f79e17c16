#include "tweak/runtime/ui-handler-bridge.h"

#include "tweak/runtime/ui-handler.h"

namespace qn {

void UIHandlerBridge::setTip(const std::string& text) {
    shown_.push_back({Shown::Tip, text});
}

void UIHandlerBridge::showAlert(const std::string& text) {
    alert_ = true;
    shown_.push_back({Shown::Alert, text});
}

void UIHandlerBridge::showAlertAndConfrim(const std::string& text) {
    alert_ = true;
    shown_.push_back({Shown::ConfirmAlert, text});
}

void UIHandlerBridge::setAlertMessage(const std::string& text) {
    if (alert_) shown_.push_back({Shown::AlertText, text});
}

void UIHandlerBridge::onADBannerOpen() {
    shown_.push_back({Shown::BannerOpened, {}});
}

void UIHandlerBridge::pressAlertButton(int index) {
    if (!alert_) return;
    UIHandler& handler = UIHandler::instance();
    if (index == 0) {
        handler.on_alert_press_cancelled();
    } else {
        handler.on_alert_press_confrimed();
    }
    alert_ = false;
    handler.on_alert_will_dimiss();
}

} // namespace qn
