#include "host_device.h"

#include <cerrno>
#include <sys/utsname.h>

namespace qn::platform::linux_host {
namespace {

utsname host_name() {
    utsname name{};
    if (::uname(&name) != 0) return utsname{};
    return name;
}

} // namespace

std::string HostDevice::system_version() {
    return host_name().release;
}

std::string HostDevice::model() {
    return host_name().machine;
}

std::string HostDevice::main_bundle_path() {
    return std::string("/Applications/") + program_invocation_short_name + ".app";
}

} // namespace qn::platform::linux_host
