#pragma once

#include "qn/platform/ads/admob.h"
#include "qn/platform/ads/vpon.h"
#include "qn/platform/clock.h"
#include "qn/platform/device.h"
#include "qn/platform/dynamic_loader.h"
#include "qn/platform/graphics_services.h"
#include "qn/platform/hid_events.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/notification_center.h"
#include "qn/platform/pasteboard.h"
#include "qn/platform/process.h"
#include "qn/platform/serial_queue.h"
#include "qn/platform/system_log.h"
#include "qn/platform/ui/window_server.h"

namespace qn::platform {

// This host's real services, each built on first use and kept for the
// life of the process. One folder per host implements them.
Clock& host_clock();
MainQueue& host_main_queue();
SystemLog& host_system_log();
Device& host_device();
Processes& host_processes();
SerialQueues& host_serial_queues();
hid::EventSystem& host_hid_event_system();
GraphicsServices& host_graphics_services();
DynamicLoader& host_dynamic_loader();
NotificationCenters& host_notification_centers();
Pasteboard& host_pasteboard();

} // namespace qn::platform
