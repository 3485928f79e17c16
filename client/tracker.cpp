/*
 * Wraps the platform analytics client behind a process-wide singleton. init() configures the
 * shared client and creates the tracker, and every report goes through PRIVATE::send, which drops
 * hits until that tracker exists.
 */
#include "client/tracker.h"

#include "qn/platform/analytics.h"

#include <memory>
#include <optional>

namespace qn {

namespace analytics = platform::analytics;

struct Tracker::PRIVATE {
    std::shared_ptr<analytics::Tracker> sdk_tracker;

    void send(const analytics::Hit& hit) const {
        // Before init() the hit is dropped silently.
        if (sdk_tracker) sdk_tracker->send(hit);
    }
};

// Gone with the library when its process ends.
Tracker& Tracker::instance() {
    static Tracker tracker;
    return tracker;
}

// d is owned raw and freed in the destructor; copying is deleted so it is never freed twice.
Tracker::Tracker() : d(new PRIVATE) {}

Tracker::~Tracker() {
    delete d;
}

void Tracker::init(const std::string& tracking_id, const std::string& version) {
    analytics::Analytics& client = analytics::shared();
    client.set_track_uncaught_exceptions(true);
    client.set_dispatch_interval(20.0);
    client.set_log_level(0);
    // A second init() replaces the tracker.
    d->sdk_tracker = client.tracker(tracking_id);
    d->sdk_tracker->set("av", version);
    client.set_default_tracker(d->sdk_tracker);
}

void Tracker::message(const std::string& action) {
    message("message", action);
}

void Tracker::message(const std::string& category, const std::string& action) {
    d->send(analytics::event(category, action, std::nullopt, std::nullopt));
}

void Tracker::message(const std::string& category, const std::string& action, const std::string& label,
                      double value) {
    d->send(analytics::event(category, action, label, value));
}

void Tracker::screen(const std::string& name) {
    if (!d->sdk_tracker) return;
    // The "cd" field is set before the hit so the screen view carries the name; nullopt clears it.
    d->sdk_tracker->set("cd", name.empty() ? std::nullopt : std::optional<std::string>(name));
    d->send(analytics::screen_view());
}

void Tracker::exception(const std::exception& error) {
    // false marks the report as non-fatal.
    d->send(analytics::exception(error.what(), false));
}

} // namespace qn
