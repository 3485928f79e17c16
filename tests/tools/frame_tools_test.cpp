#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct FrameTool {
    const char* name;
    const char* program;
    // What it writes, in the test's folder.
    const char* output;
    // What shows its temporary device is in use: a path in it.
    const char* in_use;
};

void PrintTo(const FrameTool& tool, std::ostream* out) {
    *out << tool.name;
}

const FrameTool kTools[] = {
    {"qn-controls-frame", QN_CONTROLS_FRAME, "controls.png", ""},
    {"qn-pages-frame", QN_PAGES_FRAME, "pages", "Library"},
};

// How a run is ended from outside.
struct Ending {
    const char* name;
    int signal;
    bool to_the_group; // as Ctrl-C in a terminal sends it; else as kill(1) does
};

constexpr Ending kEndings[] = {{"Ctrl-C", SIGINT, true}, {"kill", SIGTERM, false}};

// A test folder of its own, removed afterwards.
class FrameTools : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qn-frame-tools-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        folder = pattern;
    }
    void TearDown() override {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& entry : fs::directory_iterator(folder))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    // Starts `tool` writing into this folder with TMPDIR set to `tmpdir`,
    // in a process group of its own, standard error into err.txt; as a
    // person without the right to write everywhere, even when the test
    // runs as root.
    pid_t spawn(const FrameTool& tool, const fs::path& tmpdir) const {
        const std::string output = (folder / tool.output).string();
        const std::string error = (folder / "err.txt").string();
        const std::string variable = "TMPDIR=" + tmpdir.string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
            const int err = ::open(error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            char* argv[] = {const_cast<char*>(tool.program), const_cast<char*>(output.c_str()), nullptr};
            char* envp[] = {const_cast<char*>(variable.c_str()), nullptr};
            ::execve(tool.program, argv, envp);
            ::_exit(127);
        }
        return pid;
    }

    // A run of `tool` with a TMPDIR of its own, made for `ending`.
    struct Run {
        fs::path tmpdir;
        pid_t pid;
    };
    Run start(const FrameTool& tool, const Ending& ending) const {
        const fs::path tmpdir = folder / (std::string("tmp-") + ending.name);
        fs::create_directory(tmpdir);
        return {tmpdir, spawn(tool, tmpdir)};
    }

    // Whether `pid` has started a process: once it has, a signal to the
    // group reaches both.
    static bool has_child(pid_t pid) {
        const std::string task = std::to_string(pid);
        return !qn::test::read_all("/proc/" + task + "/task/" + task + "/children").empty();
    }

    // The temporary device of `pid`, in `tmpdir`, once its work runs on
    // it; empty when that never comes.
    static fs::path device_in_use(pid_t pid, const fs::path& tmpdir, const FrameTool& tool) {
        for (int polls = 0; polls < 600000; ++polls) {
            if (has_child(pid)) {
                for (const auto& entry : fs::directory_iterator(tmpdir))
                    if (fs::exists(entry.path() / tool.in_use)) return entry.path();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return {};
    }

    static int wait_for(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    fs::path folder;
};

class TemporaryFolders : public FrameTools, public ::testing::WithParamInterface<FrameTool> {};

TEST_P(TemporaryFolders, ATemporaryFolderThatCannotBeMadeIsOneLineAndStatusTwo) {
    const FrameTool& tool = GetParam();
    struct Case {
        const char* name;
        const char* tmpdir;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing", "missing", [](const fs::path&) {}, "No such file or directory"},
        {"a file", "file", [](const fs::path& path) { std::ofstream(path) << "a file"; }, "Not a directory"},
        {"unwritable", "unwritable",
         [](const fs::path& path) {
             fs::create_directory(path);
             fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tmpdir = folder / c.tmpdir;
        c.make(tmpdir);

        const int status = wait_for(spawn(tool, tmpdir));

        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_EQ(qn::test::read_all(folder / "err.txt"), std::string(tool.name) +
                                                              ": cannot make a temporary device root in " +
                                                              tmpdir.string() + ": " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(folder / tool.output));
    }
}

TEST_P(TemporaryFolders, TheTemporaryDeviceIsRemovedWhenTheRunIsEndedBySignal) {
    const FrameTool& tool = GetParam();
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        const Run run = start(tool, ending);

        // Held still once its work runs on its device, so that the signal
        // comes mid-run.
        ASSERT_FALSE(device_in_use(run.pid, run.tmpdir, tool).empty());
        ::kill(-run.pid, SIGSTOP);
        ::kill(ending.to_the_group ? -run.pid : run.pid, ending.signal);
        ::kill(-run.pid, SIGCONT);
        const int status = wait_for(run.pid);

        ASSERT_TRUE(WIFSIGNALED(status)) << "ended by the signal, not done first";
        EXPECT_EQ(WTERMSIG(status), ending.signal);
        EXPECT_EQ(fs::directory_iterator(run.tmpdir), fs::directory_iterator()) << "nothing left in TMPDIR";
    }
}

// A person who presses Ctrl-C again (or a kill(1) sent again) while the
// tool removes its device still finds nothing left behind; the tool ends
// by the signal.
TEST_P(TemporaryFolders, TheTemporaryDeviceIsRemovedThoughTheSignalComesAgainAsItGoes) {
    const FrameTool& tool = GetParam();
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        const Run run = start(tool, ending);
        const fs::path device = device_in_use(run.pid, run.tmpdir, tool);
        ASSERT_FALSE(device.empty());
        ::kill(-run.pid, SIGSTOP);
        // Enough files that their removal takes a while.
        fs::create_directory(device / "many");
        for (int i = 0; i < 20000; ++i) std::ofstream(device / "many" / std::to_string(i));
        const pid_t to = ending.to_the_group ? -run.pid : run.pid;
        ::kill(to, ending.signal);
        ::kill(-run.pid, SIGCONT);
        int status = 0;
        while (::waitpid(run.pid, &status, WNOHANG) == 0) {
            ::kill(to, ending.signal);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }

        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), ending.signal);
        EXPECT_EQ(fs::directory_iterator(run.tmpdir), fs::directory_iterator()) << "nothing left in TMPDIR";
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, TemporaryFolders, ::testing::ValuesIn(kTools), [](const auto& param_info) {
    std::string name = param_info.param.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

} // namespace
