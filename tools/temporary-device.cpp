#include "tools/temporary-device.h"

#include "command-line/exit-status.h"
#include "command-line/wording.h"
#include "qn/platform/device_files.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace qn::tools {
namespace {

// The child the signals go on to; 0 while there is none. Lock-free, so
// the handler may read it.
std::atomic<pid_t> g_child{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

void pass_on(int signal) {
    if (const pid_t child = g_child.load(); child > 0) ::kill(child, signal);
}

constexpr int kEndings[] = {SIGINT, SIGTERM};

} // namespace

int on_temporary_device(const char* tool, const std::function<int()>& work) {
    // Held back from the start until the child is known, so that neither
    // signal finds this process with a folder and without its handlers.
    sigset_t endings, before;
    sigemptyset(&endings);
    for (const int signal : kEndings) sigaddset(&endings, signal);
    ::sigprocmask(SIG_BLOCK, &endings, &before);
    struct sigaction passing {}, kept[2];
    passing.sa_handler = pass_on;
    sigemptyset(&passing.sa_mask);
    passing.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) ::sigaction(kEndings[i], &passing, &kept[i]);
    const auto restore = [&] {
        for (int i = 0; i < 2; ++i) ::sigaction(kEndings[i], &kept[i], nullptr);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
    };

    std::string error;
    const auto folder = platform::simulated::make_temporary_folder(error);
    if (!folder) {
        restore();
        command_line::complain(tool, error);
        return command_line::kBadInput;
    }
    // Nothing buffered is written by both processes.
    std::cout.flush();
    std::cerr.flush();
    const pid_t child = ::fork();
    if (child == 0) {
        restore();
        int status = command_line::kDone;
        {
            const platform::ScopedDeviceRoot installed(*folder);
            status = work();
        }
        std::exit(status);
    }
    if (child < 0) error = std::string("cannot start the work: ") + std::strerror(errno);
    g_child = std::max(child, pid_t{0});
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // Held back again while the folder goes: a second Ctrl-C must not end
    // this process with the folder half removed. One that came meanwhile
    // ends it once its handler is restored, the folder gone.
    ::sigprocmask(SIG_BLOCK, &endings, nullptr);
    g_child = 0;
    std::string removal;
    if (!platform::simulated::remove_temporary_folder(*folder, removal)) {
        command_line::complain(tool, "cannot remove the temporary device: " + removal);
    }
    restore();
    if (child < 0) {
        command_line::complain(tool, error);
        return command_line::kBadInput;
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return 128 + signal;
    }
    return WEXITSTATUS(status);
}

} // namespace qn::tools
