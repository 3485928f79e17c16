/*
 * Keeps the pasteboard's text in this process's memory, a mutex guarding it so any thread may read
 * or replace it; it starts holding no text.
 */
#pragma once

#include "qn/platform/pasteboard.h"

#include <mutex>

namespace qn::platform {

// A pasteboard kept in memory.
class MemoryPasteboard final : public Pasteboard {
public:
    std::optional<std::string> text() override {
        std::lock_guard lock(mutex_);
        // Returns a copy taken under the lock, so a later set_text() leaves it as it was.
        return text_;
    }
    void set_text(const std::string& text) override {
        std::lock_guard lock(mutex_);
        text_ = text;
    }

private:
    std::mutex mutex_;
    std::optional<std::string> text_;
};

} // namespace qn::platform
