#pragma once

#include "tools/exit-status.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace qn::tools {

// Bad usage, refused as by every tool: what is wrong on one line, then
// where to look; the usage itself is not repeated.
inline int refuse_usage(const char* tool, const std::string& what, const char* help_lists = "the options") {
    std::cerr << tool << ": " << what << "\n(" << tool << " --help lists " << help_lists << ")\n";
    return kBadInput;
}

// For the tools whose arguments are only files: the exit status when they
// asked for the usage (-h or --help: on standard output, done) or hold
// another word starting with '-' (refused: no tool takes an option for a
// file name); nothing when the tool's own work should go on.
inline std::optional<int> help_or_unknown_option(const std::vector<std::string>& arguments, const char* usage,
                                                 const char* tool) {
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help") {
            std::cout << usage;
            return finish(kDone, tool);
        }
    }
    for (const std::string& argument : arguments) {
        if (argument.size() > 1 && argument.front() == '-') return refuse_usage(tool, "unknown option " + argument);
    }
    return std::nullopt;
}

} // namespace qn::tools
