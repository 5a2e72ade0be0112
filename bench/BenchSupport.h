#pragma once
// What the benchmarks of a target share: the clock, running a program, and the loop that times the
// work and its anchor side by side in every iteration (the work's seconds are the iteration's time;
// counters "anchor_ms" and "ratio" = work / anchor).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace tablo::bench {

using TClock = std::chrono::steady_clock;

inline double SecondsSince(TClock::time_point start) {
    return std::chrono::duration<double>(TClock::now() - start).count();
}

// Runs args (searched on PATH) with standard input and output from and to files; whether it exited
// with 0.
inline bool RunProgram(std::vector<std::string> args, const std::filesystem::path& in = "/dev/null",
                       const std::filesystem::path& out = "/dev/null") {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// work() and anchor() return seconds; an anchor of 0 or less is a failure, reported as failed.
template <typename TWork, typename TAnchor>
void SideBySide(benchmark::State& state, TWork work, TAnchor anchor, const char* failed) {
    double workSum = 0, anchorSum = 0;
    for (auto _ : state) {
        const double w = work();
        const double a = anchor();
        if (a <= 0) {
            state.SkipWithError(failed);
            return;
        }
        state.SetIterationTime(w);
        workSum += w;
        anchorSum += a;
    }
    state.counters["anchor_ms"] = 1000 * anchorSum / static_cast<double>(state.iterations());
    state.counters["ratio"] = workSum / anchorSum;
}

}  // namespace tablo::bench
