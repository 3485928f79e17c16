#include "qn/core/work-manager.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/exception.h"
#include "qn/platform/serial_queue.h"
#include "qn/platform/services.h"

#include <atomic>
#include <exception>

namespace qn::core {
namespace {

using fundamental::Debug;

void run_logging_failures(const std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& error) {
        Debug::instance().exception(error);
    } catch (const platform::Exception& error) {
        Debug::instance().exception(&error);
    } catch (...) {
        Debug::instance().message(5, "%s", "exception of unknown type");
    }
}

} // namespace

struct WorkManager::PRIVATE {
    std::atomic<bool> running{false};
    // Jobs handed to run and not yet finished.
    std::atomic<int> unfinished{0};
    // Last, so it goes first: its thread ends before the flag it uses.
    std::unique_ptr<platform::SerialQueue> queue;
};

WorkManager::WorkManager(const std::string& label) : d(std::make_shared<PRIVATE>()) {
    d->queue = platform::make_serial_queue(label);
}

WorkManager::~WorkManager() = default;

void WorkManager::run(std::function<void()> job, double delay) {
    ++d->unfinished;
    // A delay still pending when the manager goes finds nothing to feed.
    std::weak_ptr<PRIVATE> weak = d;
    fundamental::system::perform(
        [weak = std::move(weak), job = std::move(job)] {
            const std::shared_ptr<PRIVATE> p = weak.lock();
            if (!p) return;
            p->queue->async([state = p.get(), job] {
                state->running = true;
                run_logging_failures(job);
                state->running = false;
                --state->unfinished;
            });
        },
        delay);
}

bool WorkManager::running() const {
    return d->running;
}

bool WorkManager::busy() const {
    return d->unfinished > 0;
}

} // namespace qn::core
