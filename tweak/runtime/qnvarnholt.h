#pragma once

#include "qn/platform/gesture_dispatch.h"

// The tweak library's entry. When the library is loaded into the home
// screen it brings the interface controller up and listens to the
// gesture-dispatch library, whose events then open and close the setting
// screen. Loaded anywhere else it stays inert.
class QNVarnholt : public qn::platform::LAListener {
public:
    static constexpr const char* kHomeScreen = "com.apple.springboard";
    static constexpr const char* kListenerName = "com.norvel.QNVarnholt";
    static constexpr const char* kGestureDispatchPath = "/usr/lib/libactivator.dylib";

    // The class-load hook, on the main thread when the library is loaded.
    static void load();

    void receiveEvent(qn::platform::LAActivator& activator, qn::platform::LAEvent& event) override;
    void abortEvent(qn::platform::LAActivator& activator, qn::platform::LAEvent& event) override;
    void receiveDeactivateEvent(qn::platform::LAActivator& activator, qn::platform::LAEvent& event) override;
};
