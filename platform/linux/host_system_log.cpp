#include "host_system_log.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace qn::platform::linux_host {

void HostSystemLog::write(std::string_view line) {
    std::string text = program_invocation_short_name;
    text += '[';
    text += std::to_string(::getpid());
    text += "] ";
    text += line;
    text += '\n';
    // One write per line keeps lines of concurrent threads whole.
    std::fwrite(text.data(), 1, text.size(), stderr);
}

} // namespace qn::platform::linux_host
