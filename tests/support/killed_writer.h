#pragma once

#include "qn/platform/host_folder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace qn::test {

// Stages a file as `name` in `folder` in a child process that ends before
// it commits, as a killed run does: the staged file stays behind. Whether
// the child staged it.
inline bool leave_staged(const platform::files::Folder& folder, const std::string& name) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::string error;
        auto staged = folder.stage(name, "half", error);
        ::_exit(staged ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return status == 0;
}

} // namespace qn::test
