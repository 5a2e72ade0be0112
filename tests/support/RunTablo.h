#pragma once
// Runs the built `tablo` program, as a user does, and collects its output.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace tablo::test {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs exe with the arguments (no shell), standard input closed, in the given folder (empty: current).
RunResult RunProgram(const std::string& exe, const std::vector<std::string>& args, const std::string& cwd = {});

#ifdef TABLO_EXE
// Runs `tablo` with the arguments and --program-dir of the program folder.
inline RunResult RunTablo(const std::filesystem::path& program, std::vector<std::string> args) {
    args.insert(args.end(), {"--program-dir", program.string()});
    return RunProgram(TABLO_EXE, args);
}
#endif

// A copy of the demo program folder in a folder of its own, and `tablo` run on it.
struct DemoProgramTest : ::testing::Test {
    TempDir dir;
    std::filesystem::path program = dir / "demo";
    std::filesystem::path work = program / "WorkDir";

    DemoProgramTest() { CopyTree(SourceDataDir() / "demo", program); }
#ifdef TABLO_EXE
    // Runs `tablo` with --program-dir of the copy.
    RunResult Tablo(std::vector<std::string> args) const { return RunTablo(program, std::move(args)); }
#endif
};

}  // namespace tablo::test
