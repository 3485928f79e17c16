#pragma once

#include "qn/platform/callback_list.h"
#include "qn/platform/notification_center.h"

namespace qn::platform {

// A notification centre whose observers live in this process.
class InProcessNotificationCenter final : public NotificationCenter {
public:
    std::unique_ptr<Subscription> add_observer(const std::string& name, Callback callback) override;
    void post(const std::string& name, const UserInfo& user_info = std::nullopt) override;

private:
    using Observers = CallbackList<std::string, UserInfo>;
    Observers observers_;
};

} // namespace qn::platform
