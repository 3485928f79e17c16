// A program's start: what every run of a tool and every test process pays
// before its own work, mostly the loading of the shared libraries it links.
// Each iteration starts the program, with output to /dev/null, and waits
// for it to end; the time is the wall-clock time of the whole run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

void run(benchmark::State& state, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not run");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
}

void BM_PlannerHelp(benchmark::State& state) { run(state, {QN_PLAN, "--help"}); }
BENCHMARK(BM_PlannerHelp)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef QN_MODEL_TESTS
// A test program that runs no case: what one more test process costs.
void BM_TestProgramWithNoCase(benchmark::State& state) { run(state, {QN_MODEL_TESTS, "--gtest_filter=-*"}); }
BENCHMARK(BM_TestProgramWithNoCase)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
