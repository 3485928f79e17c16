#pragma once

// A command-line tool run as a user runs it, without a shell.
#include "tests/support/file_bytes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {

struct ToolRun {
    int status = -1; // -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// Runs `arguments` (the program first) with only `environment`. Standard
// output and error go to files in `folder`, or standard output to `out`
// when given (/dev/full, say).
inline ToolRun run_tool(std::vector<std::string> arguments, std::vector<std::string> environment,
                        const std::filesystem::path& folder, const std::filesystem::path& out = {}) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    const auto out_file = out.empty() ? folder / "out.txt" : out;
    const auto err_file = folder / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ToolRun result;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (out.empty()) result.out = read_all(out_file);
    result.err = read_all(err_file);
    return result;
}

} // namespace qn::test
