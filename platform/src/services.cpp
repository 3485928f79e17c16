#include "qn/platform/services.h"

#include "host_defaults.h"

#include <atomic>

namespace qn::platform {
namespace {

std::atomic<Clock*> installed_clock{nullptr};
std::atomic<MainQueue*> installed_main_queue{nullptr};
std::atomic<SystemLog*> installed_system_log{nullptr};

template <typename Service>
Service* swap_in(std::atomic<Service*>& slot, Service* replacement) {
    return replacement ? slot.exchange(replacement) : slot.load();
}

} // namespace

Clock& clock() {
    Clock* installed = installed_clock.load(std::memory_order_acquire);
    return installed ? *installed : host_clock();
}

MainQueue& main_queue() {
    MainQueue* installed = installed_main_queue.load(std::memory_order_acquire);
    return installed ? *installed : host_main_queue();
}

SystemLog& system_log() {
    SystemLog* installed = installed_system_log.load(std::memory_order_acquire);
    return installed ? *installed : host_system_log();
}

ScopedServices::ScopedServices(const Services& replacement)
    : previous_{swap_in(installed_clock, replacement.clock), swap_in(installed_main_queue, replacement.main_queue),
                swap_in(installed_system_log, replacement.system_log)} {}

ScopedServices::~ScopedServices() {
    installed_clock.store(previous_.clock);
    installed_main_queue.store(previous_.main_queue);
    installed_system_log.store(previous_.system_log);
}

} // namespace qn::platform
