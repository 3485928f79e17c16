#pragma once

#include <memory>
#include <string>

namespace qn::platform {

// The gesture-dispatch library, a third party's: it turns the user's
// chosen gestures into events for the listeners registered under a name.

// One gesture of the user's; a listener that handled it says so.
class LAEvent {
public:
    explicit LAEvent(std::string name = {}) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool handled() const { return handled_; }
    void setHandled(bool handled) { handled_ = handled; }

private:
    std::string name_;
    bool handled_ = false;
};

class LAActivator;

// Main thread.
class LAListener {
public:
    virtual ~LAListener() = default;
    virtual void receiveEvent(LAActivator& activator, LAEvent& event) = 0;
    virtual void abortEvent(LAActivator& activator, LAEvent& event) = 0;
    virtual void receiveDeactivateEvent(LAActivator& activator, LAEvent& event) = 0;
};

// The library's listener registry.
class LAActivator {
public:
    virtual ~LAActivator() = default;
    // A listener under a name already taken replaces the first.
    virtual void registerListener(std::shared_ptr<LAListener> listener, const std::string& name) = 0;
};

} // namespace qn::platform
