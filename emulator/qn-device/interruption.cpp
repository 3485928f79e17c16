#include "emulator/qn-device/interruption.h"

#include <atomic>
#include <csignal>

namespace qn::emulator::interruption {
namespace {

// Lock-free, so the handler may set it.
std::atomic<bool> g_asked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void note(int) {
    g_asked = true;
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

bool asked() {
    return g_asked;
}

} // namespace qn::emulator::interruption
