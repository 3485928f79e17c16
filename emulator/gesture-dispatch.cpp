/*
 * Sends a gesture event to each registered listener in name order and reports whether any listener
 * marked it handled. The loader hands out the dispatcher only after its library path was opened.
 */
#include "emulator/gesture-dispatch.h"

#include "qn/platform/device_library.h"

#include <dlfcn.h>

namespace qn::emulator {

void GestureDispatch::registerListener(std::shared_ptr<platform::LAListener> listener, const std::string& name) {
    // Registering under an existing name replaces that listener.
    listeners_[name] = std::move(listener);
}

bool GestureDispatch::receive() {
    platform::LAEvent event("gesture");
    // All listeners share one event, so a handled mark made by any of them stays set.
    for (const auto& [name, listener] : listeners_) listener->receiveEvent(*this, event);
    return event.handled();
}

void GestureDispatch::abort() {
    platform::LAEvent event("gesture");
    for (const auto& [name, listener] : listeners_) listener->abortEvent(*this, event);
}

bool HomeScreenLoader::open(const std::string& path) {
    if (path == kGestureDispatchPath) {
        // Opening succeeds only when a dispatcher was provided, and activator returns it only
        // after that.
        loaded_ = provided_ != nullptr;
        return loaded_;
    }
    std::string error;
    // Only success is returned; the error text is dropped.
    return platform::open_device_library(path, RTLD_LAZY | RTLD_LOCAL, error) != nullptr;
}

} // namespace qn::emulator
