#pragma once

#include <exception>
#include <string>

namespace qn {

// The client's usage reports, over the device's analytics client. Every
// report is skipped until init() made the tracker. Main thread.
class Tracker {
public:
    // Made on first use and kept for the life of the process.
    static Tracker& instance();

    // Reports uncaught exceptions, dispatches every 20 s, and makes the
    // default tracker for the account with the app version.
    void init(const std::string& tracking_id, const std::string& version);
    // An event of the category "message".
    void message(const std::string& action);
    void message(const std::string& category, const std::string& action);
    void message(const std::string& category, const std::string& action, const std::string& label, double value);
    // A screen view; an empty name clears the screen name first.
    void screen(const std::string& name);
    // A non-fatal exception report.
    void exception(const std::exception& error);

    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;

private:
    Tracker();
    ~Tracker();
    struct PRIVATE;
    PRIVATE* d;
};

} // namespace qn
