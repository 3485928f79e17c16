/*
 * Builds each host service once, on first request, as a Linux host object; the pasteboard is an
 * in-memory one. Each accessor keeps its object in a function-local static pointer. C++
 * initialises such a static only once, even under concurrent first calls, so every caller gets the
 * same object.
 */
#include "../src/host_defaults.h"

#include "host_clock.h"
#include "host_device.h"
#include "host_dynamic_loader.h"
#include "host_graphics_services.h"
#include "host_hid_events.h"
#include "host_main_queue.h"
#include "host_notification_centers.h"
#include "host_processes.h"
#include "host_serial_queues.h"
#include "host_system_log.h"
#include "qn/platform/memory_pasteboard.h"

namespace qn::platform {

// Never destroyed: work posted from other threads during exit must still
// find a queue.
Clock& host_clock() {
    static auto* clock = new linux_host::HostClock;
    return *clock;
}

MainQueue& host_main_queue() {
    // Constructing the queue starts its draining thread, so that thread begins on the first call
    // here.
    static auto* queue = new linux_host::HostMainQueue;
    return *queue;
}

SystemLog& host_system_log() {
    static auto* log = new linux_host::HostSystemLog;
    return *log;
}

// Keeps no answers: each HostDevice query reads uname or the environment again when it is called.
Device& host_device() {
    static auto* device = new linux_host::HostDevice;
    return *device;
}

DynamicLoader& host_dynamic_loader() {
    static auto* loader = new linux_host::HostDynamicLoader;
    return *loader;
}

Processes& host_processes() {
    static auto* processes = new linux_host::HostProcesses;
    return *processes;
}

SerialQueues& host_serial_queues() {
    static auto* queues = new linux_host::HostSerialQueues;
    return *queues;
}

hid::EventSystem& host_hid_event_system() {
    static auto* events = new linux_host::HostEventSystem;
    return *events;
}

GraphicsServices& host_graphics_services() {
    static auto* services = new linux_host::HostGraphicsServices;
    return *services;
}

} // namespace qn::platform

namespace qn::platform {

NotificationCenters& host_notification_centers() {
    static auto* centers = new linux_host::HostNotificationCenters;
    return *centers;
}

Pasteboard& host_pasteboard() {
    static auto* pasteboard = new MemoryPasteboard;
    return *pasteboard;
}

} // namespace qn::platform
