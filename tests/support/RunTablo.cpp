/*
 * Runs a program directly through posix_spawn, with no shell. Its standard input comes from
 * /dev/null, and its output and error streams go to files in a temporary folder. The call waits
 * for the program to end, then returns its status and both outputs read back from those files.
 */
#include "RunTablo.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "TestSupport.h"

extern char** environ;

namespace tablo::test {

RunResult RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd) {
    TempDir tmp;
    const std::string outPath = (tmp / "out").string(), errPath = (tmp / "err").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // An empty cwd leaves the child in the caller's current folder.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    std::vector<char*> argv;
    // argv[0] is exe itself; the pointers stay valid because exe and args outlive the spawn.
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + exe);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    RunResult r;
    // A program killed by a signal is reported as 128 plus the signal number, as shells do;
    // SIGKILL (9) gives 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The files are read only after waitpid, so they are complete; tmp removes them when the
    // function returns.
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    return r;
}

}  // namespace tablo::test
