/*
 * Entry point of the tweak library. load acts only inside the home screen, where it creates the UI
 * handler, loads the gesture-dispatch library and registers a new listener. That listener's events
 * then activate or deactivate the UI handler, and platform exceptions are logged rather than
 * propagated.
 */
#include "tweak/runtime/qnvarnholt.h"

#include "qn/core/device.h"
#include "qn/fundamental/debug.h"
#include "qn/platform/bundle.h"
#include "qn/platform/dynamic_loader.h"
#include "qn/platform/exception.h"
#include "qn/platform/services.h"
#include "tweak/runtime/ui-handler.h"

#include <memory>

void QNVarnholt::load() {
    try {
        if (qn::platform::Bundle::main().identifier() != kHomeScreen) return;
        // Constructed before the library load, so the interface exists even when gesture dispatch
        // is unavailable.
        qn::UIHandler::instance();
        qn::platform::DynamicLoader& loader = qn::platform::dynamic_loader();
        // Without the gesture-dispatch library the hardware triggers still serve.
        loader.open(kGestureDispatchPath);
        // Null when the library could not be loaded; no listener is registered then.
        if (qn::platform::LAActivator* activator = loader.activator()) {
            activator->registerListener(std::make_shared<QNVarnholt>(), kListenerName);
        }
    } catch (const qn::platform::Exception& error) {
        qn::fundamental::Debug::instance().exception(&error);
    }
}

void QNVarnholt::receiveEvent(qn::platform::LAActivator&, qn::platform::LAEvent& event) {
    // From iOS 9 on the event is left to others as well.
    if (qn::UIHandler::instance().activate() && !qn::core::Device::is_os_9_or_later()) event.setHandled(true);
}

void QNVarnholt::abortEvent(qn::platform::LAActivator&, qn::platform::LAEvent&) {
    qn::UIHandler::instance().deactivate();
}

// Ends the same way as an aborted event: the UI handler is deactivated.
void QNVarnholt::receiveDeactivateEvent(qn::platform::LAActivator&, qn::platform::LAEvent&) {
    qn::UIHandler::instance().deactivate();
}
