#pragma once

#include "qn/platform/in_process_notification_center.h"

namespace qn::platform::linux_host {

// This process's own centre; this host has no system-wide one.
class HostNotificationCenters final : public NotificationCenters {
public:
    NotificationCenter& local() override { return local_; }
    NotificationCenter* distributed() override { return nullptr; }

private:
    InProcessNotificationCenter local_;
};

} // namespace qn::platform::linux_host
