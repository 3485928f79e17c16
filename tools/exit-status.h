#pragma once

#include <iostream>

namespace qn::tools {

// The exit statuses of every tool.
enum ExitStatus : int {
    kDone = 0,
    kFoundFault = 1, // the work ran and found a fault (a template that does not decode)
    kBadInput = 2,   // bad usage or input, or the output could not be written
};

// `status`, unless standard output failed along the way (a full disk, a
// closed pipe): a reader must not take a cut-off result for a whole one.
inline int finish(int status, const char* tool) {
    std::cout.flush();
    if (std::cout) return status;
    std::cerr << tool << ": cannot write the output\n";
    return kBadInput;
}

} // namespace qn::tools
