#pragma once

#include "qn/platform/subscription.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qn::platform {

// The callbacks registered with a service, each for as long as its
// subscription lives. A callback taken for a later call is skipped once
// its subscription has ended. Any thread.
template <typename... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;
    using Taken = std::vector<std::weak_ptr<const Callback>>;

    std::unique_ptr<Subscription> add(Callback callback) {
        std::lock_guard lock(state_->mutex);
        const std::uint64_t id = state_->next_id++;
        state_->callbacks.emplace(id, std::make_shared<const Callback>(std::move(callback)));
        return std::make_unique<Registration>(state_, id);
    }

    // The callbacks registered now, to call later with call().
    Taken take() const {
        std::lock_guard lock(state_->mutex);
        Taken taken;
        for (const auto& entry : state_->callbacks) taken.push_back(entry.second);
        return taken;
    }

    static void call(const Taken& taken, const Args&... args) {
        for (const auto& weak : taken) {
            if (const auto callback = weak.lock()) (*callback)(args...);
        }
    }

private:
    struct State {
        std::mutex mutex;
        std::uint64_t next_id = 1;
        std::map<std::uint64_t, std::shared_ptr<const Callback>> callbacks;
    };

    class Registration final : public Subscription {
    public:
        Registration(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
        ~Registration() override {
            const auto state = state_.lock();
            if (!state) return;
            std::shared_ptr<const Callback> dropped;
            std::lock_guard lock(state->mutex);
            const auto found = state->callbacks.find(id_);
            if (found == state->callbacks.end()) return;
            dropped = std::move(found->second);
            state->callbacks.erase(found);
        }

    private:
        std::weak_ptr<State> state_;
        std::uint64_t id_;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace qn::platform
