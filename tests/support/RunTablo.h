#pragma once
// Runs the built `tablo` program, as a user does, and collects its output.
#include <string>
#include <vector>

namespace tablo::test {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs exe with the arguments (no shell), standard input closed, in the given folder (empty: current).
RunResult RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd = {});

}  // namespace tablo::test
