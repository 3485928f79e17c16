#include "tweak/runtime/loop-posts.h"

#include "qn/fundamental/utility.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qn {

void LoopPosts::post(Kind kind, std::function<void()> task, double delay) {
    std::uint64_t key = 0;
    {
        std::lock_guard lock(mutex_);
        key = ++last_key_;
        entries_.emplace(key, Entry{kind});
    }
    // Entered before it is posted: a task posted from another thread may
    // run before perform returns.
    const std::uint64_t id = fundamental::system::perform(
        [this, key, task = std::move(task)] {
            {
                std::lock_guard lock(mutex_);
                entries_.erase(key);
            }
            task();
        },
        delay);
    std::lock_guard lock(mutex_);
    if (const auto entry = entries_.find(key); entry != entries_.end()) entry->second.task = id;
}

void LoopPosts::cancel(Kind kind) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> cancelled;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, entry] : entries_) {
            if (entry.kind == kind && entry.task != 0) cancelled.emplace_back(key, entry.task);
        }
    }
    // Outside the lock: the main queue may be running one of them, which takes it.
    for (auto& [key, task] : cancelled) {
        if (!fundamental::system::cancel_perform(task)) key = 0;
    }
    std::lock_guard lock(mutex_);
    for (const auto& [key, task] : cancelled) {
        if (key != 0) entries_.erase(key);
    }
}

bool LoopPosts::pending(Kind kind) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [kind](const auto& each) { return each.second.kind == kind; });
}

} // namespace qn
