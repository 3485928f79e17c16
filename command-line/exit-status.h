#pragma once

#include <csignal>
#include <iostream>
#include <string_view>

namespace qn::command_line {

// The exit statuses of every program.
enum ExitStatus : int {
    kDone = 0,
    kFoundFault = 1, // the work ran and found a fault (a template that does not decode)
    kBadInput = 2,   // bad usage or input, or the output could not be written
};

// A write past the file-size limit fails as one onto a full disk does, to
// be reported, instead of ending the program (SIGXFSZ's default) with its
// files half written. Called first in main.
inline void survive_file_size_limit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

// `status`, unless standard output failed along the way (a full disk, a
// closed pipe): a reader must not take a cut-off result for a whole one.
inline int finish(int status, std::string_view program) {
    std::cout.flush();
    if (std::cout) return status;
    std::cerr << program << ": cannot write the output\n";
    return kBadInput;
}

} // namespace qn::command_line
