#pragma once

#include <string>
#include <vector>

namespace qn {

// Stands in for the overlay's views until the windows exist: it keeps, in
// order, what the overlay would show, and lets the user's answer to an
// alert be given. Main thread only.
class UIHandlerBridge {
public:
    enum class Shown { Tip, Alert, ConfirmAlert, AlertText, BannerOpened };
    struct Entry {
        Shown what;
        std::string text;
        bool operator==(const Entry&) const = default;
    };

    void setTip(const std::string& text);
    void showAlert(const std::string& text);
    void showAlertAndConfrim(const std::string& text);
    // Replaces the message of the alert on screen; nothing without one.
    void setAlertMessage(const std::string& text);
    // The user opened the ad of a banner.
    void onADBannerOpen();

    // A press on the alert's button `index` (0 cancels, any other confirms);
    // the alert then closes. Nothing without an alert.
    void pressAlertButton(int index);
    bool alertShown() const { return alert_; }

    const std::vector<Entry>& shown() const { return shown_; }
    void clearShown() { shown_.clear(); }

private:
    bool alert_ = false;
    std::vector<Entry> shown_;
};

} // namespace qn
