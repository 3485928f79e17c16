#pragma once

#include <functional>
#include <memory>
#include <string>

namespace qn::platform {

class Clock;
class Device;
class DynamicLoader;
class GraphicsServices;
class MainQueue;
class NotificationCenter;
class NotificationCenters;
class Pasteboard;
class Processes;
class SerialQueue;
class SerialQueues;
class SystemLog;

namespace ads {
class AdmobClient;
class VponClient;
} // namespace ads
namespace hid {
class EventSystem;
}
namespace ui {
class WindowServer;
}

// The services in use. Each starts as this host's real implementation; an
// emulated device or a test installs its own for a while.
Clock& clock();
MainQueue& main_queue();
SystemLog& system_log();
Device& device();
Processes& processes();
SerialQueues& serial_queues();
hid::EventSystem& hid_event_system();
GraphicsServices& graphics_services();
// The screen's side of this process's windows. It and the advertising
// clients below come with the drawing library, qn_platform_ui.
ui::WindowServer& window_server();
DynamicLoader& dynamic_loader();
// This process's notification centre.
NotificationCenter& local_notification_center();
// The system-wide one; null when it cannot be looked up.
NotificationCenter* distributed_notification_center();
Pasteboard& general_pasteboard();
// The advertising networks' client libraries.
ads::AdmobClient& admob_client();
ads::VponClient& vpon_client();

// Ends this process's main queue before the program returns, in this
// order: `last` runs on the queue (the program hides and releases its
// windows there), then the queue in use stops (a thread of its own is
// joined). From then on main_queue() is a queue that has ended, whatever is
// installed: what is posted to it is dropped (the system log says so once),
// run_and_wait() throws, and no main-queue thread starts again, so that
// static objects and libraries' exit handlers run with none beside them.
// The program's main thread, once, not on the main queue.
void end_main_queue(const std::function<void()>& last = {});

// A new serial queue of the installed kind.
std::unique_ptr<SerialQueue> make_serial_queue(const std::string& label);

struct Services {
    Clock* clock = nullptr;
    MainQueue* main_queue = nullptr;
    SystemLog* system_log = nullptr;
    Device* device = nullptr;
    Processes* processes = nullptr;
    SerialQueues* serial_queues = nullptr;
    hid::EventSystem* hid_event_system = nullptr;
    GraphicsServices* graphics_services = nullptr;
    ui::WindowServer* window_server = nullptr;
    DynamicLoader* dynamic_loader = nullptr;
    NotificationCenters* notification_centers = nullptr;
    Pasteboard* pasteboard = nullptr;
    ads::AdmobClient* admob = nullptr;
    ads::VponClient* vpon = nullptr;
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
