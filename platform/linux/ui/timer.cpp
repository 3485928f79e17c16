/*
 * Schedules callbacks on the main queue: Timer fires once or repeatedly at a fixed interval, and
 * DelayedCalls runs one-off tasks that can be cancelled. Both remember the queue they posted to.
 * They cancel through it only while it is still the installed main queue.
 */
#include "qn/platform/ui/timer.h"

#include "qn/platform/clock.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"

#include <algorithm>
#include <cmath>

namespace qn::platform::ui {
namespace {

std::uint64_t nanoseconds_from_now(double due) {
    const double delay = due - now_seconds();
    // A past or present due time gives 0, meaning run as soon as possible; a due time 0.25 s ahead
    // gives 250000000.
    return delay > 0 ? static_cast<std::uint64_t>(std::llround(delay * 1e9)) : 0;
}

} // namespace

double now_seconds() {
    Clock& clock = platform::clock();
    const Timebase base = clock.timebase();
    // Ticks times numer / denom gives nanoseconds; for example numer 125, denom 3 and 24 ticks
    // give 1000 ns, which is 1e-6 s.
    return static_cast<double>(clock.ticks()) * base.numer / base.denom / 1e9;
}

Timer::Timer(double interval_seconds, bool repeats, Fire fire)
    : interval_(std::max(interval_seconds, repeats ? 1e-4 : 0.0)), repeats_(repeats), fire_(std::move(fire)) {}

std::shared_ptr<Timer> Timer::schedule(double interval_seconds, bool repeats, Fire fire) {
    auto timer = std::make_shared<Timer>(interval_seconds, repeats, std::move(fire));
    timer->next_ = now_seconds() + timer->interval_;
    timer->arm();
    return timer;
}

void Timer::arm() {
    queue_ = &main_queue();
    task_ = queue_->post_after(nanoseconds_from_now(next_), [self = shared_from_this()] {
        if (!self->valid_) return;
        self->task_ = 0;
        if (self->repeats_) {
            // Advances from the previous due time rather than from now, so lateness does not pile
            // up; a timer that is already late re-arms with zero delay.
            self->next_ += self->interval_;
            // Re-armed before fire runs, so the callback can still invalidate the timer and cancel
            // this new post.
            self->arm();
        } else {
            self->valid_ = false;
        }
        // By value: the call may invalidate the timer and drop its owner's hold.
        const Fire fire = self->fire_;
        fire(*self);
    });
}

void Timer::invalidate() {
    valid_ = false;
    if (task_ && queue_ == &main_queue()) queue_->cancel(task_);
    task_ = 0;
}

DelayedCalls::~DelayedCalls() {
    cancel_all();
}

TaskId DelayedCalls::after(double seconds, Task task) {
    // Shared with the closure because the id comes back from post_after only after the closure has
    // been built.
    const auto id = std::make_shared<TaskId>(0);
    const std::uint64_t delay = seconds > 0 ? static_cast<std::uint64_t>(std::llround(seconds * 1e9)) : 0;
    // Calls left on a queue no longer installed are that queue's affair.
    if (queue_ != &main_queue()) {
        pending_.clear();
        queue_ = &main_queue();
    }
    *id = queue_->post_after(delay, [this, alive = std::weak_ptr<bool>(alive_), id, task = std::move(task)] {
        // Once this object is destroyed alive_ is gone, so the closure returns without touching
        // this.
        if (alive.expired()) return;
        // Erased before the task runs, so the task may schedule again, and cancelling its own id
        // simply returns false.
        pending_.erase(*id);
        task();
    });
    pending_.insert(*id);
    return *id;
}

bool DelayedCalls::cancel(TaskId id) {
    // Ids that are unknown or have already run return false and cancel nothing.
    if (!pending_.erase(id)) return false;
    if (queue_ == &main_queue()) queue_->cancel(id);
    return true;
}

void DelayedCalls::cancel_all() {
    if (queue_ == &main_queue()) {
        for (const TaskId id : pending_) queue_->cancel(id);
    }
    pending_.clear();
}

} // namespace qn::platform::ui
