#pragma once

#include "client/qn-client.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/subscription.h"

#include <memory>
#include <optional>
#include <vector>

class QNBaseClientViewController;

namespace qn {

struct QNClient::PRIVATE {
    // The lookup of the system-wide centre; null when it is not there.
    platform::NotificationCenter* (*get_distributed_center)() = nullptr;
    // Up for 3 s after a launch.
    std::shared_ptr<QNBaseClientViewController> launch_banner;
    // The launch banner's end, due on the main queue.
    std::optional<platform::TaskId> launch_banner_end;
    // Made at the first need and kept; only its window comes and goes.
    std::shared_ptr<QNBaseClientViewController> fill_ad_banner;
    std::vector<std::unique_ptr<platform::Subscription>> observers;

    // Logs when the centre is missing.
    platform::NotificationCenter* center() const;
};

} // namespace qn
