#include "../src/replacement_services.h"

#include "host_ad_clients.h"
#include "host_window_server.h"

namespace qn::platform {
namespace {

// This host's own, built on first use and never destroyed, as the other
// host services are.
template <typename Host, typename Service>
Service& replacement_or_host(Service* replacement) {
    if (replacement) return *replacement;
    static auto* host = new Host;
    return *host;
}

} // namespace

ui::WindowServer& window_server() {
    return replacement_or_host<linux_host::HostWindowServer>(replacement_window_server());
}

ads::AdmobClient& admob_client() {
    return replacement_or_host<linux_host::HostAdmobClient>(replacement_admob_client());
}

ads::VponClient& vpon_client() {
    return replacement_or_host<linux_host::HostVponClient>(replacement_vpon_client());
}

} // namespace qn::platform
