#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qn::platform::analytics {

// A usage-analytics client, a third party's: trackers that send hits
// (events, screen views, exception reports) to an account, in batches at
// the dispatch interval. Hits and tracker fields use the service's field
// names ("t" hit type, "ec" "ea" "el" "ev" event fields, "cd" screen
// name, "exd" "exf" exception fields, "av" app version). Main thread.
using Hit = std::map<std::string, std::string>;

Hit event(const std::string& category, const std::string& action, const std::optional<std::string>& label,
          const std::optional<double>& value);
Hit screen_view();
Hit exception(const std::string& description, bool fatal);

class Tracker {
public:
    virtual ~Tracker() = default;
    // Nothing clears the field.
    virtual void set(const std::string& field, const std::optional<std::string>& value) = 0;
    // The hit with the tracker's fields.
    virtual void send(const Hit& hit) = 0;
};

// The client's shared instance.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void set_track_uncaught_exceptions(bool track) = 0;
    virtual void set_dispatch_interval(double seconds) = 0;
    // 0: none.
    virtual void set_log_level(int level) = 0;
    virtual std::shared_ptr<Tracker> tracker(const std::string& tracking_id) = 0;
    virtual void set_default_tracker(std::shared_ptr<Tracker> tracker) = 0;
};

// The client in use: on this host one that drops every hit, until a
// ScopedAnalytics installs another (the emulated device's recorder).
Analytics& shared();

class ScopedAnalytics {
public:
    explicit ScopedAnalytics(Analytics& replacement);
    ~ScopedAnalytics();
    ScopedAnalytics(const ScopedAnalytics&) = delete;
    ScopedAnalytics& operator=(const ScopedAnalytics&) = delete;

private:
    Analytics* previous_;
};

} // namespace qn::platform::analytics
