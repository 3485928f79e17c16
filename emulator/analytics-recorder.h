#pragma once

#include "qn/platform/analytics.h"
#include "qn/platform/main_queue.h"

#include <functional>
#include <memory>
#include <string>

namespace qn::emulator {

// The analytics client of the emulated device. Nothing leaves the machine:
// each hit, with its tracker's fields and the time, becomes one JSON object
// a line in kFile under the device root, written in batches at the
// dispatch interval (at once for 0, only on dispatch() below 0) and when
// the recorder goes, as a tracker keeps its queue across a quit, so a
// person can read what would have been reported. Main thread.
class AnalyticsRecorder final : public platform::analytics::Analytics {
public:
    static constexpr const char* kFile = "/var/mobile/Library/Analytics/hits.jsonl";
    // Told of each line as it is written.
    using Listener = std::function<void(const std::string& line)>;

    explicit AnalyticsRecorder(Listener listener = {});
    ~AnalyticsRecorder() override;
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    void set_track_uncaught_exceptions(bool track) override;
    void set_dispatch_interval(double seconds) override;
    void set_log_level(int level) override;
    std::shared_ptr<platform::analytics::Tracker> tracker(const std::string& tracking_id) override;
    void set_default_tracker(std::shared_ptr<platform::analytics::Tracker> tracker) override;

    // Writes every queued hit now.
    void dispatch();
    // Makes the folder of kFile; false, with the reason, when it cannot be.
    bool make_folder(std::string& error);

private:
    struct State;
    class RecordingTracker;
    std::shared_ptr<State> state_;
};

} // namespace qn::emulator
