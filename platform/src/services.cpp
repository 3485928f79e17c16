/*
 * Holds one atomic slot per platform service, null meaning the host's default. Each accessor loads
 * its slot with acquire order and falls back to the host function, except the window server and
 * the two ad clients, which have no default and come back null through the replacement_*
 * functions. ScopedServices fills the slots it is given for its lifetime and puts the earlier
 * pointers back when destroyed. end_main_queue runs a last task, stops the queue, and then
 * switches main_queue() for good to one that runs nothing.
 */
#include "qn/platform/services.h"

#include "host_defaults.h"
#include "replacement_services.h"

#include <atomic>
#include <stdexcept>

namespace qn::platform {
namespace {

std::atomic<Clock*> installed_clock{nullptr};
std::atomic<MainQueue*> installed_main_queue{nullptr};
std::atomic<SystemLog*> installed_system_log{nullptr};
std::atomic<Device*> installed_device{nullptr};
std::atomic<Processes*> installed_processes{nullptr};
std::atomic<SerialQueues*> installed_serial_queues{nullptr};
std::atomic<hid::EventSystem*> installed_hid_event_system{nullptr};
std::atomic<GraphicsServices*> installed_graphics_services{nullptr};
std::atomic<ui::WindowServer*> installed_window_server{nullptr};
std::atomic<DynamicLoader*> installed_dynamic_loader{nullptr};
std::atomic<NotificationCenters*> installed_notification_centers{nullptr};
std::atomic<Pasteboard*> installed_pasteboard{nullptr};
std::atomic<ads::AdmobClient*> installed_admob{nullptr};
std::atomic<ads::VponClient*> installed_vpon{nullptr};

// The main queue once the process has ended it: it runs nothing.
class EndedMainQueue final : public MainQueue {
public:
    TaskId post_after(std::uint64_t, Task) override {
        // exchange makes the log line appear once, however many tasks are dropped afterwards.
        if (!told_.exchange(true)) system_log().write("the main queue has ended: a task posted to it was dropped");
        return 0;
    }
    bool cancel(TaskId) override { return false; }
    // A caller waiting on a task that will never run gets an exception instead of blocking for
    // good.
    void run_and_wait(const Task&) override { throw std::runtime_error("the main queue has ended"); }
    bool is_main_thread() const override { return false; }
    void stop() override {}

private:
    std::atomic<bool> told_{false};
};

std::atomic<bool> main_queue_ended{false};

MainQueue& ended_main_queue() {
    // Never destroyed: static objects may still post to it at exit.
    static auto* ended = new EndedMainQueue;
    return *ended;
}

template <typename Service>
Service* swap_in(std::atomic<Service*>& slot, Service* replacement) {
    // A null entry leaves the slot as it is but still reports its current pointer, so the
    // destructor stores that same pointer back.
    return replacement ? slot.exchange(replacement) : slot.load();
}

template <typename Service>
Service& installed_or(std::atomic<Service*>& slot, Service& (*host)()) {
    Service* installed = slot.load(std::memory_order_acquire);
    // Chosen per call, so a ScopedServices made or destroyed later changes what the next call
    // returns.
    return installed ? *installed : host();
}

} // namespace

Clock& clock() {
    return installed_or(installed_clock, &host_clock);
}

MainQueue& main_queue() {
    // Checked before the slots, so an installed replacement is also bypassed once the queue has
    // ended.
    if (main_queue_ended.load(std::memory_order_acquire)) return ended_main_queue();
    return installed_or(installed_main_queue, &host_main_queue);
}

void end_main_queue(const std::function<void()>& last) {
    // Taken before the flag is set, so `last` runs on the live queue.
    MainQueue& queue = main_queue();
    if (last) queue.run_and_wait(last);
    // A task that runs while the queue stops may still post to it, a timer
    // its next firing: the stopped queue drops that unsaid.
    queue.stop();
    // Set only after stop(); from here every main_queue() call returns the ended queue.
    main_queue_ended.store(true, std::memory_order_release);
}

SystemLog& system_log() {
    return installed_or(installed_system_log, &host_system_log);
}

Device& device() {
    return installed_or(installed_device, &host_device);
}

Processes& processes() {
    return installed_or(installed_processes, &host_processes);
}

SerialQueues& serial_queues() {
    return installed_or(installed_serial_queues, &host_serial_queues);
}

hid::EventSystem& hid_event_system() {
    return installed_or(installed_hid_event_system, &host_hid_event_system);
}

GraphicsServices& graphics_services() {
    return installed_or(installed_graphics_services, &host_graphics_services);
}

DynamicLoader& dynamic_loader() {
    return installed_or(installed_dynamic_loader, &host_dynamic_loader);
}

NotificationCenter& local_notification_center() {
    // The local and distributed centers come from one service; the distributed one is a pointer
    // because it may be absent.
    return installed_or(installed_notification_centers, &host_notification_centers).local();
}

NotificationCenter* distributed_notification_center() {
    return installed_or(installed_notification_centers, &host_notification_centers).distributed();
}

Pasteboard& general_pasteboard() {
    return installed_or(installed_pasteboard, &host_pasteboard);
}

// No host fallback: null tells callers to use this host's own service.
ui::WindowServer* replacement_window_server() {
    return installed_window_server.load(std::memory_order_acquire);
}

ads::AdmobClient* replacement_admob_client() {
    return installed_admob.load(std::memory_order_acquire);
}

ads::VponClient* replacement_vpon_client() {
    return installed_vpon.load(std::memory_order_acquire);
}

std::unique_ptr<SerialQueue> make_serial_queue(const std::string& label) {
    return serial_queues().create(label);
}

ScopedServices::ScopedServices(const Services& replacement)
    : previous_{swap_in(installed_clock, replacement.clock),
                swap_in(installed_main_queue, replacement.main_queue),
                swap_in(installed_system_log, replacement.system_log),
                swap_in(installed_device, replacement.device),
                swap_in(installed_processes, replacement.processes),
                swap_in(installed_serial_queues, replacement.serial_queues),
                swap_in(installed_hid_event_system, replacement.hid_event_system),
                swap_in(installed_graphics_services, replacement.graphics_services),
                swap_in(installed_window_server, replacement.window_server),
                swap_in(installed_dynamic_loader, replacement.dynamic_loader),
                swap_in(installed_notification_centers, replacement.notification_centers),
                swap_in(installed_pasteboard, replacement.pasteboard),
                swap_in(installed_admob, replacement.admob),
                swap_in(installed_vpon, replacement.vpon)} {}

// Stores back what each slot held at construction, so nested scopes must end in reverse order of
// creation or an outer one's pointers are left installed.
ScopedServices::~ScopedServices() {
    installed_clock.store(previous_.clock);
    installed_main_queue.store(previous_.main_queue);
    installed_system_log.store(previous_.system_log);
    installed_device.store(previous_.device);
    installed_processes.store(previous_.processes);
    installed_serial_queues.store(previous_.serial_queues);
    installed_hid_event_system.store(previous_.hid_event_system);
    installed_graphics_services.store(previous_.graphics_services);
    installed_window_server.store(previous_.window_server);
    installed_dynamic_loader.store(previous_.dynamic_loader);
    installed_notification_centers.store(previous_.notification_centers);
    installed_pasteboard.store(previous_.pasteboard);
    installed_admob.store(previous_.admob);
    installed_vpon.store(previous_.vpon);
}

} // namespace qn::platform
