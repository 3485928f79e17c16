/*
 * Thread helpers built on pthreads and the glibc backtrace calls: a numeric handle for the calling
 * thread, a symbolised call stack of the caller, and turning off SIGPIPE for the whole process.
 */
#include "qn/platform/thread.h"

#include <csignal>
#include <cstdlib>
#include <execinfo.h>
#include <memory>
#include <pthread.h>

namespace qn::platform {

std::uint64_t current_thread_handle() {
    return static_cast<std::uint64_t>(::pthread_self());
}

std::vector<std::string> capture_callstack(unsigned max_frames) {
    // Zero frames returns an empty list without calling backtrace.
    if (max_frames == 0) return {};
    std::vector<void*> frames(max_frames);
    const int captured = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    std::vector<std::string> lines;
    if (captured <= 0) return lines;
    // backtrace_symbols returns one malloc'd block holding the pointer array and its strings, so a
    // single free releases everything once each string is copied into lines.
    const std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames.data(), captured),
                                                                &std::free);
    if (!symbols) return lines;
    lines.assign(symbols.get(), symbols.get() + captured);
    return lines;
}

void ignore_broken_pipe_signal() {
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace qn::platform
