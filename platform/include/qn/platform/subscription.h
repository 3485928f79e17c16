#pragma once

namespace qn::platform {

// What a service hands back for a registered callback: the callback stays
// registered while this lives. Safe to destroy after the service is gone.
class Subscription {
public:
    virtual ~Subscription() = default;
};

} // namespace qn::platform
