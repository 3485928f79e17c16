#pragma once

#include <functional>
#include <memory>
#include <string>

namespace qn::core {

// A named serial work queue: jobs run one at a time, each after its delay,
// in the order the main queue hands them over.
class WorkManager {
public:
    explicit WorkManager(const std::string& label);
    ~WorkManager();

    // After `delay` seconds the main queue appends the job to the work
    // queue. A job that throws is logged and counts as finished.
    void run(std::function<void()> job, double delay);
    // Whether a job is executing now (not merely waiting in a queue).
    bool running() const;
    // Whether a job is waiting for its delay, queued or executing.
    bool busy() const;

    WorkManager(const WorkManager&) = delete;
    WorkManager& operator=(const WorkManager&) = delete;

private:
    struct PRIVATE;
    std::shared_ptr<PRIVATE> d;
};

} // namespace qn::core
