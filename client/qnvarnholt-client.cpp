#include "client/qnvarnholt-client.h"

#include "client/qn-client.h"
#include "client/tracker.h"
#include "qn/fundamental/debug.h"
#include "qn/platform/bundle.h"

#include <string>

namespace {

// Configuration of the analytics account: a made-up placeholder.
constexpr const char* kTrackingId = "UA-00000000-1";
constexpr const char* kVersion = "2.9.31";

} // namespace

void QNVarnholtClient::load() {
    const std::string host = qn::platform::Bundle::main().identifier();
    if (host.find("madhead.tos") == std::string::npos && host.find("gungho.pad") == std::string::npos) return;
    qn::fundamental::Debug::instance().set_enable(false);
    qn::QNClient::instance().bind();
    qn::Tracker::instance().init(kTrackingId, kVersion);
}

namespace {

// The class-load hook runs as the dynamic loader maps the library.
[[gnu::constructor]] void load_classes() {
    QNVarnholtClient::load();
}

} // namespace
