#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace qn {

// The loop's tasks on the main queue that have not run yet, each of a
// kind: the loop is under way while any is pending, and a stop cancels
// those of the kinds it ends. Any thread.
class LoopPosts {
public:
    enum class Kind {
        step,    // a replay, what waited for a replay
        tick,    // the repeating loop's next tick
        command, // a button's action, delayed after its screen closed
        pass,    // the boundary pass's tap and job, yet to come
    };

    // Runs `task` on the main queue after `delay` seconds.
    void post(Kind kind, std::function<void()> task, double delay);
    // Drops the pending tasks of `kind` that have not started.
    void cancel(Kind kind);
    bool pending(Kind kind) const;

private:
    struct Entry {
        Kind kind;
        // The main queue's id, once it is known.
        std::uint64_t task = 0;
    };

    mutable std::mutex mutex_;
    std::uint64_t last_key_ = 0;
    std::map<std::uint64_t, Entry> entries_;
};

} // namespace qn
