#pragma once

#include "qn/platform/property_list.h"
#include "qn/platform/subscription.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qn::platform {

// Posted on an app's own centre once it has finished launching.
inline constexpr const char* kDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";

// A notification centre: posts a name with an optional user-info
// dictionary of property-list values to every observer of that name. Posts
// are delivered at once on the main queue: inline when posted on the main
// thread, else as the next main-queue task. Any thread.
class NotificationCenter {
public:
    using UserInfo = std::optional<plist::Dictionary>;
    using Callback = std::function<void(const std::string& name, const UserInfo& user_info)>;

    virtual ~NotificationCenter() = default;

    // Observes every post of `name`, whoever posts it.
    virtual std::unique_ptr<Subscription> add_observer(const std::string& name, Callback callback) = 0;
    virtual void post(const std::string& name, const UserInfo& user_info = std::nullopt) = 0;
};

// The centres a process can reach: its own, and the system-wide one that
// every process of the device shares.
class NotificationCenters {
public:
    virtual ~NotificationCenters() = default;

    virtual NotificationCenter& local() = 0;
    // Null when the system-wide centre cannot be looked up.
    virtual NotificationCenter* distributed() = 0;
};

} // namespace qn::platform
