#include "emulator/qn-device/interruption.h"

#include <atomic>
#include <csignal>

namespace qn::emulator::interruption {
namespace {

// Lock-free, so the handler may set them: the first signal's number, or
// 0, and how many came.
std::atomic<int> g_signal{0};
std::atomic<int> g_count{0};
static_assert(std::atomic<int>::is_always_lock_free);

void note(int signal) {
    int none = 0;
    g_signal.compare_exchange_strong(none, signal);
    g_count.fetch_add(1);
}

} // namespace

void listen() {
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void stop_listening() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

bool asked() {
    return g_signal != 0;
}

bool insisted() {
    return g_count > 1;
}

int exit_status() {
    return 128 + g_signal;
}

} // namespace qn::emulator::interruption
