#pragma once

#include "qn/platform/services.h"

namespace qn::platform {

// The installed replacements of the services the drawing library answers
// for; null while this host's own are in use.
ui::WindowServer* replacement_window_server();
ads::AdmobClient* replacement_admob_client();
ads::VponClient* replacement_vpon_client();

} // namespace qn::platform
