/*
 * Keeps now_ as virtual nanoseconds that move only when the main thread drives them, together with
 * a queue of main tasks keyed by due time and a list of sleeping threads. All of this sits under
 * mutex_, and changed_ wakes the driver and the sleepers on every change. busy_ counts busy marks,
 * and drive() waits for it to reach 0 before moving time. The thread-locals tell
 * sleep_for_microseconds and run_and_wait whether their caller holds a mark, so they can hand it
 * back while blocked and retake it when they resume.
 */
#include "qn/platform/virtual/virtual_time.h"

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace qn::platform::simulated {
namespace {

constexpr const char* kStoppedBeforeRunning = "the main queue shut down before the task ran";

// Per thread, so each thread knows its own nesting. The owner is kept as well, so a scope on one
// clock does not count as busy on another.
thread_local const VirtualTime* busy_owner = nullptr;
thread_local int busy_depth = 0;

// Zero, negative and NaN give 0. Otherwise the result is rounded, so 1.5e-9 s becomes 2 ns.
std::uint64_t to_nanoseconds(double seconds) {
    return seconds > 0 ? static_cast<std::uint64_t>(std::llround(seconds * 1e9)) : 0;
}

} // namespace

VirtualTime::VirtualTime(WallTime wall_at_start)
    : main_thread_(std::this_thread::get_id()), wall_at_start_(wall_at_start) {}

VirtualTime::~VirtualTime() = default;

std::uint64_t VirtualTime::ticks() {
    std::lock_guard lock(mutex_);
    return now_;
}

WallTime VirtualTime::wall_time() {
    std::lock_guard lock(mutex_);
    // The carry goes into seconds. A start of {100, 999'500} with now_ = 1'000'000 ns gives micros
    // = 1'000'499, which is {101, 499}.
    const std::uint64_t micros = static_cast<std::uint64_t>(wall_at_start_.microseconds) + now_ / 1000;
    return {wall_at_start_.seconds + static_cast<std::int64_t>(micros / 1'000'000),
            static_cast<std::int32_t>(micros % 1'000'000)};
}

void VirtualTime::sleep_for_microseconds(std::uint64_t microseconds) {
    std::unique_lock lock(mutex_);
    // Ticks are nanoseconds because the timebase is 1/1.
    const std::uint64_t wake = now_ + microseconds * 1000;
    if (is_main_thread()) {
        // The main thread is blocked, so nothing of its queue runs meanwhile.
        move_to_locked(wake);
        return;
    }
    const bool busy = calling_thread_busy();
    // Gives the mark back while asleep, so the driver can move time. move_to_locked counts it
    // again when the wake comes.
    if (busy) --busy_;
    const auto self = sleepers_.insert(sleepers_.end(), Sleeper{wake, busy});
    changed_.notify_all();
    // Only move_to_locked sets woken.
    changed_.wait(lock, [&] { return self->woken; });
    sleepers_.erase(self);
}

TaskId VirtualTime::post_after(std::uint64_t delay_nanoseconds, Task task) {
    std::unique_lock lock(mutex_);
    if (!stopped_) return post_locked(delay_nanoseconds, std::move(task));
    // A dropped task still takes a fresh id, so ids stay unique, and cancelling this one finds
    // nothing.
    const TaskId dropped = next_id_++;
    // What the task holds goes without the lock.
    lock.unlock();
    task = nullptr;
    return dropped;
}

TaskId VirtualTime::post_locked(std::uint64_t delay_nanoseconds, Task task) {
    const TaskId id = next_id_++;
    // Far delays saturate at the end of time rather than wrap into the past.
    const std::uint64_t due =
        delay_nanoseconds > std::numeric_limits<std::uint64_t>::max() - now_ ? std::numeric_limits<std::uint64_t>::max()
                                                                              : now_ + delay_nanoseconds;
    pending_.add(due, id, std::move(task));
    changed_.notify_all();
    return id;
}

bool VirtualTime::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    return pending_.cancel(id);
}

void VirtualTime::run_and_wait(const Task& task) {
    // Runs inline, since waiting for its own queue would never return.
    if (is_main_thread()) {
        task();
        return;
    }
    const bool busy = calling_thread_busy();
    std::exception_ptr error;
    bool finished = false;
    std::unique_lock lock(mutex_);
    if (stopped_) throw std::runtime_error(kStoppedBeforeRunning);
    // Idle and posted in one step, so the driver never sees neither.
    if (busy) --busy_;
    // The task captures locals by reference. The caller stays blocked until it has finished or
    // stop() has taken it away.
    post_locked(0, [&] {
        try {
            task();
        } catch (...) {
            error = std::current_exception();
        }
        // The lock is taken again because drive() runs tasks with mutex_ released.
        std::lock_guard relock(mutex_);
        // Busy again before the driver can look, so time cannot slip past.
        if (busy) ++busy_;
        finished = true;
        changed_.notify_all();
    });
    changed_.wait(lock, [&] { return finished || stopped_; });
    if (!finished) {
        // Dropped unrun by stop().
        if (busy) ++busy_;
        throw std::runtime_error(kStoppedBeforeRunning);
    }
    // The task's exception is rethrown on the calling thread.
    if (error) std::rethrow_exception(error);
}

void VirtualTime::stop() {
    // Declared outside the lock, so the dropped tasks are destroyed after the lock is released.
    DueTasks<std::uint64_t> unrun;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        unrun = pending_.take_all();
        changed_.notify_all();
    }
}

bool VirtualTime::is_main_thread() const {
    return std::this_thread::get_id() == main_thread_;
}

void VirtualTime::advance(double seconds) {
    std::uint64_t limit;
    {
        std::lock_guard lock(mutex_);
        limit = now_ + to_nanoseconds(seconds);
    }
    drive(limit, nullptr);
}

bool VirtualTime::run_until(const std::function<bool()>& done, double limit_seconds) {
    std::uint64_t limit;
    {
        std::lock_guard lock(mutex_);
        limit = now_ + to_nanoseconds(limit_seconds);
    }
    return drive(limit, &done);
}

double VirtualTime::now_seconds() const {
    std::lock_guard lock(mutex_);
    return static_cast<double>(now_) / 1e9;
}

// Adds a mark and tags the thread. Nested scopes only deepen busy_depth.
VirtualTime::BusyScope::BusyScope(VirtualTime& time) : time_(time) {
    std::lock_guard lock(time_.mutex_);
    ++time_.busy_;
    busy_owner = &time_;
    ++busy_depth;
}

// busy_ was already raised by count_busy or start_worker, so this only tags the thread.
VirtualTime::BusyScope::BusyScope(VirtualTime& time, Adopt) : time_(time) {
    std::lock_guard lock(time_.mutex_);
    busy_owner = &time_;
    ++busy_depth;
}

// Both constructors end in one decrement, so each scope removes exactly one mark. The notify lets
// a driver waiting for zero go on.
VirtualTime::BusyScope::~BusyScope() {
    std::lock_guard lock(time_.mutex_);
    --time_.busy_;
    if (--busy_depth == 0) busy_owner = nullptr;
    time_.changed_.notify_all();
}

std::thread VirtualTime::start_worker(std::function<void()> body) {
    {
        std::lock_guard lock(mutex_);
        // Counted before the thread exists, so drive() cannot move time in the gap before it
        // starts.
        ++busy_;
    }
    return std::thread([this, body = std::move(body)] {
        BusyScope busy(*this, BusyScope::Adopt{});
        body();
    });
}

void VirtualTime::count_busy() {
    std::lock_guard lock(mutex_);
    ++busy_;
}

void VirtualTime::release_busy() {
    std::lock_guard lock(mutex_);
    --busy_;
    changed_.notify_all();
}

bool VirtualTime::calling_thread_busy() const {
    return busy_owner == this && busy_depth > 0;
}

bool VirtualTime::has_ready_locked() const {
    return !pending_.empty() && pending_.next_due() <= now_;
}

void VirtualTime::move_to_locked(std::uint64_t when) {
    // Time never moves backwards. When `when` is earlier than now_, only sleepers already due are
    // woken.
    if (when > now_) now_ = when;
    for (Sleeper& sleeper : sleepers_) {
        if (sleeper.woken || sleeper.wake > now_) continue;
        sleeper.woken = true;
        // The sleeper counts as busy from now on, before it even wakes.
        if (sleeper.busy_before) ++busy_;
    }
    changed_.notify_all();
}

// The earliest of the next main task and any unwoken sleeper. With a task at 5 and sleepers at 3
// and 9, the result is 3; found is false when neither exists.
std::uint64_t VirtualTime::next_event_locked(bool& found) const {
    found = !pending_.empty();
    std::uint64_t next = found ? pending_.next_due() : 0;
    for (const Sleeper& sleeper : sleepers_) {
        if (sleeper.woken) continue;
        if (!found || sleeper.wake < next) next = sleeper.wake;
        found = true;
    }
    return next;
}

bool VirtualTime::drive(std::uint64_t limit, const std::function<bool()>* done) {
    // `done` runs without the lock, because it may call ticks() or now_seconds(), which take
    // mutex_.
    const auto is_done = [&](std::unique_lock<std::mutex>& lock) {
        if (!done) return false;
        lock.unlock();
        const bool result = (*done)();
        lock.lock();
        return result;
    };
    std::unique_lock lock(mutex_);
    for (;;) {
        while (has_ready_locked()) {
            // Unlocking while the task runs lets it post, cancel or sleep.
            Task task = pending_.take_first();
            lock.unlock();
            task();
            lock.lock();
            if (is_done(lock)) return true;
        }
        // A busy worker may post a ready task, which is run before time moves.
        changed_.wait(lock, [&] { return busy_ == 0 || has_ready_locked(); });
        if (has_ready_locked()) continue;
        if (is_done(lock)) return true;
        bool found;
        const std::uint64_t next = next_event_locked(found);
        // With nothing due by the limit, time jumps to the limit, and the sleepers due there get
        // to settle. Any tasks they post are run before returning.
        if (!found || next > limit) {
            move_to_locked(limit);
            changed_.wait(lock, [&] { return busy_ == 0 || has_ready_locked(); });
            if (has_ready_locked()) continue;
            // advance() always returns true; run_until() reports `done` as it stands at the limit.
            return done ? is_done(lock) : true;
        }
        // Sleepers woken here count as busy, so the next wait holds time until they sleep again or
        // finish.
        move_to_locked(next);
    }
}

} // namespace qn::platform::simulated
