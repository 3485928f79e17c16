#pragma once

#include <functional>

namespace qn::tools {

// Runs `work` in a child process with a fresh temporary folder installed as
// the device root, and removes the folder once the child has ended,
// however it ended: a crash, SIGINT or SIGTERM leaves nothing behind. Both
// signals sent to this process go on to the child, and wait while the
// folder is removed; once it is gone, this process ends by such a signal
// or the one that ended the child, or with the child's status. A folder
// that cannot be made is one line on standard error, naming `tool`, and
// kBadInput. To be called before the program starts a thread.
int on_temporary_device(const char* tool, const std::function<int()>& work);

} // namespace qn::tools
