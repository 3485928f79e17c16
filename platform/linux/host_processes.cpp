#include "host_processes.h"

#include <csignal>
#include <sys/types.h>

namespace qn::platform::linux_host {

void HostProcesses::send(int pid, ProcessSignal signal) {
    // kill(2) reads 0 and -1 as "the whole group" and "everyone".
    if (pid < 1) return;
    int number = SIGKILL;
    switch (signal) {
    case ProcessSignal::stop:
        number = SIGSTOP;
        break;
    case ProcessSignal::resume:
        number = SIGCONT;
        break;
    case ProcessSignal::kill:
        number = SIGKILL;
        break;
    }
    ::kill(static_cast<pid_t>(pid), number);
}

} // namespace qn::platform::linux_host
