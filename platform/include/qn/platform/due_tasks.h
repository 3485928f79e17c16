#pragma once

#include "qn/platform/main_queue.h"

#include <map>
#include <utility>

namespace qn::platform {

// The tasks of a main queue by due time, then by the order of posting,
// for the queue's implementations; its owner locks it.
template <typename Time>
class DueTasks {
public:
    void add(Time due, TaskId id, Task task) {
        by_due_.emplace(Key{due, id}, std::move(task));
        due_by_id_.emplace(id, due);
    }

    bool cancel(TaskId id) {
        const auto found = due_by_id_.find(id);
        if (found == due_by_id_.end()) return false;
        by_due_.erase(Key{found->second, id});
        due_by_id_.erase(found);
        return true;
    }

    bool empty() const { return by_due_.empty(); }
    // Of the first task; only when there is one.
    Time next_due() const { return by_due_.begin()->first.first; }

    // Takes the first task out.
    Task take_first() {
        const auto first = by_due_.begin();
        Task task = std::move(first->second);
        due_by_id_.erase(first->first.second);
        by_due_.erase(first);
        return task;
    }

    // Takes every task out, so that they can be dropped outside the lock.
    DueTasks take_all() { return std::exchange(*this, DueTasks()); }

private:
    using Key = std::pair<Time, TaskId>;

    std::map<Key, Task> by_due_;
    std::map<TaskId, Time> due_by_id_;
};

} // namespace qn::platform
