#pragma once

namespace qn::platform {

class Clock;
class MainQueue;
class SystemLog;

// The services in use. Each starts as this host's real implementation; an
// emulated device or a test installs its own for a while.
Clock& clock();
MainQueue& main_queue();
SystemLog& system_log();

struct Services {
    Clock* clock = nullptr;
    MainQueue* main_queue = nullptr;
    SystemLog* system_log = nullptr;
};

// Installs the non-null entries of `replacement` and puts the previous ones
// back when it ends. Installs must nest (last in, first out).
class ScopedServices {
public:
    explicit ScopedServices(const Services& replacement);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services previous_;
};

} // namespace qn::platform
