#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qn::platform {

// An opaque handle of the calling thread, stable for its life.
std::uint64_t current_thread_handle();

// Symbolic descriptions of up to `max_frames` frames of the calling
// thread's stack, innermost first.
std::vector<std::string> capture_callstack(unsigned max_frames);

// Writing to a closed socket or pipe reports an error instead of ending
// the process.
void ignore_broken_pipe_signal();

} // namespace qn::platform
