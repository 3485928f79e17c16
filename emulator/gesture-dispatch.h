#pragma once

#include "qn/platform/dynamic_loader.h"
#include "qn/platform/gesture_dispatch.h"

#include <map>
#include <memory>
#include <string>

namespace qn::emulator {

// The gesture-dispatch library as the device provides it: the listeners
// registered by name, and the user's gesture sent to each of them. Main
// thread only.
class GestureDispatch final : public platform::LAActivator {
public:
    void registerListener(std::shared_ptr<platform::LAListener> listener, const std::string& name) override;
    bool has_listener(const std::string& name) const { return listeners_.contains(name); }

    // The user's gesture; whether a listener marked it handled.
    bool receive();
    // The gesture given up half-way.
    void abort();

private:
    std::map<std::string, std::shared_ptr<platform::LAListener>> listeners_;
};

// The home screen's dynamic loader: the gesture-dispatch library at its
// path when the device provides one, any other library from the host file
// behind its device path.
class HomeScreenLoader final : public platform::DynamicLoader {
public:
    static constexpr const char* kGestureDispatchPath = "/usr/lib/libactivator.dylib";

    // Null: the device has no gesture-dispatch library.
    explicit HomeScreenLoader(GestureDispatch* provided) : provided_(provided) {}
    bool open(const std::string& path) override;
    platform::LAActivator* activator() override { return loaded_ ? provided_ : nullptr; }

private:
    GestureDispatch* provided_;
    bool loaded_ = false;
};

} // namespace qn::emulator
