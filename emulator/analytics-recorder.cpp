/*
 * Records analytics hits to a file on the emulated device instead of sending them. Trackers made
 * by tracker() share one State with the recorder. Each send merges the tracker's fields, the hit's
 * fields and the wall time into one JSON line and queues it. State writes the queue at once, after
 * a delay posted on the main queue, or when dispatch() runs or the recorder is destroyed. The
 * posted task holds only a weak pointer to State, and the destructor cancels that task and writes
 * whatever is left.
 */
#include "emulator/analytics-recorder.h"

#include "qn/fundamental/debug.h"
#include "qn/platform/clock.h"
#include "qn/platform/device_files.h"
#include "qn/platform/services.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qn::emulator {

using platform::analytics::Hit;
using platform::files::Folder;

struct AnalyticsRecorder::State {
    Listener listener;
    // The client's own default, two minutes.
    double interval = 120;
    std::vector<std::string> queued;
    std::optional<platform::TaskId> pending;

    void queue(std::string line) {
        queued.push_back(std::move(line));
        // With an interval of 0, each hit is written as it arrives. A positive interval posts one
        // write per batch, and later hits join the batch already pending. Below 0, hits wait for
        // dispatch() or the destructor.
        if (interval == 0) {
            write();
        } else if (interval > 0 && !pending) {
            // Converts the interval to the integer delay post_after takes: the default 120 becomes
            // 120000000000.
            const auto delay = static_cast<std::uint64_t>(interval * 1e9);
            // The weak capture makes the task do nothing once State is gone. Resetting pending
            // first lets the next hit post a fresh write.
            pending = platform::main_queue().post_after(delay, [weak = self] {
                if (const auto state = weak.lock()) {
                    state->pending.reset();
                    state->write();
                }
            });
        }
    }

    // Hits that cannot be written are dropped, the batch whole; the reason
    // is reported once, until a batch is written again.
    void write() {
        // An empty queue writes nothing and leaves failure as it was.
        if (queued.empty()) return;
        std::string lines;
        // Every hit ends in a newline, so successive appends keep one JSON object per line.
        for (const std::string& line : queued) lines += line + '\n';
        std::string error;
        // Missing folders are made on the way; a failed lookup and a failed append both leave
        // their reason in error.
        const auto file = platform::device_file(kFile, Folder::Missing::make, error);
        if (file && file->folder.append(file->name, lines, error)) {
            failure.clear();
            // The listener hears the lines only after the whole batch has been appended.
            if (listener) {
                for (const std::string& line : queued) listener(line);
            }
        } else if (std::exchange(failure, error) != error) {
            fundamental::Debug::instance().report("analytics hits dropped: %s", error.c_str());
        }
        // The queue is cleared whether or not the write succeeded, so a failed batch is never
        // retried.
        queued.clear();
    }

    // The last reason hits were dropped; empty after a written batch.
    std::string failure;

    // The delayed write must not outlive the recorder.
    std::weak_ptr<State> self;
};

// Starts its fields with tid set to the tracking id. set adds, replaces or, given no value,
// removes one field.
class AnalyticsRecorder::RecordingTracker final : public platform::analytics::Tracker {
public:
    RecordingTracker(std::shared_ptr<State> state, const std::string& tracking_id) : state_(std::move(state)) {
        fields_["tid"] = tracking_id;
    }

    void set(const std::string& field, const std::optional<std::string>& value) override {
        if (value) {
            fields_[field] = *value;
        } else {
            fields_.erase(field);
        }
    }

    void send(const Hit& hit) override {
        nlohmann::json line(fields_);
        // A hit's field overrides a tracker field of the same name, and time, set last, overrides
        // both.
        for (const auto& [field, value] : hit) line[field] = value;
        line["time"] = platform::clock().wall_time().seconds;
        state_->queue(line.dump());
    }

private:
    std::shared_ptr<State> state_;
    Hit fields_;
};

AnalyticsRecorder::AnalyticsRecorder(Listener listener) : state_(std::make_shared<State>()) {
    state_->listener = std::move(listener);
    // self must be set before any tracker queues a hit, because the delayed write locks it.
    state_->self = state_;
}

AnalyticsRecorder::~AnalyticsRecorder() {
    // On the main queue, where the delayed write would run.
    platform::main_queue().run_and_wait([&] {
        // Cancelling before the final write keeps the posted task from running afterwards; the
        // final write flushes what that task would have written.
        if (state_->pending) platform::main_queue().cancel(*state_->pending);
        state_->write();
    });
}

// The flag is ignored.
void AnalyticsRecorder::set_track_uncaught_exceptions(bool) {}

// Takes effect from the next hit that posts a write; a write already posted keeps its delay.
void AnalyticsRecorder::set_dispatch_interval(double seconds) {
    state_->interval = seconds;
}

// The level is ignored.
void AnalyticsRecorder::set_log_level(int) {}

// Each call makes a new tracker with its own fields, and every tracker feeds the one shared queue.
std::shared_ptr<platform::analytics::Tracker> AnalyticsRecorder::tracker(const std::string& tracking_id) {
    return std::make_shared<RecordingTracker>(state_, tracking_id);
}

// The tracker passed in is ignored.
void AnalyticsRecorder::set_default_tracker(std::shared_ptr<platform::analytics::Tracker>) {}

void AnalyticsRecorder::dispatch() {
    state_->write();
}

// Performs the same lookup write() does, with missing folders made, and keeps only whether it
// succeeded.
bool AnalyticsRecorder::make_folder(std::string& error) {
    return platform::device_file(kFile, Folder::Missing::make, error).has_value();
}

} // namespace qn::emulator
