#include "emulator/gesture-dispatch.h"

#include "qn/platform/device_files.h"

#include <dlfcn.h>

namespace qn::emulator {

void GestureDispatch::registerListener(std::shared_ptr<platform::LAListener> listener, const std::string& name) {
    listeners_[name] = std::move(listener);
}

bool GestureDispatch::receive() {
    platform::LAEvent event("gesture");
    for (const auto& [name, listener] : listeners_) listener->receiveEvent(*this, event);
    return event.handled();
}

void GestureDispatch::abort() {
    platform::LAEvent event("gesture");
    for (const auto& [name, listener] : listeners_) listener->abortEvent(*this, event);
}

bool HomeScreenLoader::open(const std::string& path) {
    if (path == kGestureDispatchPath) {
        loaded_ = provided_ != nullptr;
        return loaded_;
    }
    std::string error;
    const auto host = platform::walked_host_path(path, error);
    return host && ::dlopen(host->c_str(), RTLD_LAZY | RTLD_LOCAL) != nullptr;
}

} // namespace qn::emulator
