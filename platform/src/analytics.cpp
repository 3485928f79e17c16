/*
 * Builds measurement hits as string key/value sets and routes calls to an installed Analytics,
 * falling back to a do-nothing one. ScopedAnalytics installs a replacement for its lifetime and
 * restores the previous one, so nested scopes must end in reverse order.
 */
#include "qn/platform/analytics.h"

#include <atomic>
#include <cstdio>

namespace qn::platform::analytics {
namespace {

// This host has no analytics client: nothing is ever sent.
class NoTracker final : public Tracker {
public:
    void set(const std::string&, const std::optional<std::string>&) override {}
    void send(const Hit&) override {}
};

class NoAnalytics final : public Analytics {
public:
    void set_track_uncaught_exceptions(bool) override {}
    void set_dispatch_interval(double) override {}
    void set_log_level(int) override {}
    std::shared_ptr<Tracker> tracker(const std::string&) override { return std::make_shared<NoTracker>(); }
    void set_default_tracker(std::shared_ptr<Tracker>) override {}
};

// A null value means shared() returns the fallback; it is read with acquire ordering there.
std::atomic<Analytics*> installed{nullptr};

std::string number(double value) {
    char text[32];
    // %g drops trailing zeros: 3.0 gives "3" and 0.5 gives "0.5".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

Hit event(const std::string& category, const std::string& action, const std::optional<std::string>& label,
          const std::optional<double>& value) {
    Hit hit{{"t", "event"}, {"ec", category}, {"ea", action}};
    // Label and value keys are added only when they are given.
    if (label) hit["el"] = *label;
    if (value) hit["ev"] = number(*value);
    return hit;
}

Hit screen_view() {
    return {{"t", "screenview"}};
}

Hit exception(const std::string& description, bool fatal) {
    return {{"t", "exception"}, {"exd", description}, {"exf", fatal ? "1" : "0"}};
}

Analytics& shared() {
    static NoAnalytics none;
    Analytics* current = installed.load(std::memory_order_acquire);
    return current ? *current : none;
}

// exchange hands back whatever was installed before, which the destructor puts back.
ScopedAnalytics::ScopedAnalytics(Analytics& replacement) : previous_(installed.exchange(&replacement)) {}

ScopedAnalytics::~ScopedAnalytics() {
    installed.store(previous_);
}

} // namespace qn::platform::analytics
