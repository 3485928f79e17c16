#pragma once

#include "qn/platform/notification_center.h"

// The client's end of the notification link: the names it posts and
// observes and the command texts it leaves in the general pasteboard. The
// tweak library's end spells the same names; the two never link each other.
namespace qn::client_link {

inline constexpr const char* kClientLaunching = "com.norvel.qnvarnholt.client.launching";
inline constexpr const char* kClientCommand = "com.norvel.qnvarnholt.client.command";
inline constexpr const char* kServerActivate = "com.norvel.qnvarnholt.server.activate";
inline constexpr const char* kServerDeactivate = "com.norvel.qnvarnholt.server.deactivate";
inline constexpr const char* kServerInformation = "com.norvel.qnvarnholt.server.information";
inline constexpr const char* kDidFinishLaunching = platform::kDidFinishLaunchingNotification;

inline constexpr const char* kOpenAdmob = "ad.open.admob";
inline constexpr const char* kOpenVpon = "ad.open.vpon";

} // namespace qn::client_link
