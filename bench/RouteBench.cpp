// Benchmark of the route compiler (not run by the tests): a generated project of N routes x 2
// directions x 40 stops x 8 boards compiled for device type 2 without sounds, against `cp -r` of the
// resulting folder in the same run. The aim: compiling costs less than three times the copy and grows
// linearly with N (compare the times of 50, 100 and 200 routes). The board programs are given per
// stop (the encoder is measured elsewhere).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "compiler/CompileJob.h"
#include "compiler/Compiler.h"
#include "compiler/SmartDir.h"
#include "core/Setup.h"
#include "fonts/FontsLib.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/BusStop.h"
#include "routedata/Project.h"
#include "routedata/Route.h"
#include "scripts/Encoder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tablo;

constexpr int kStops = 40;

// Every stop shows its own text on every board at departure and arrival.
TTabProgs BenchStopPrograms(const TBusStop& stop, const TRoute& route) {
    TTabProgs p;
    for (int b = 0; b < kBoardCount; ++b) {
        const std::string program = "\x60" + route.Number() + stop.Name() + std::string(40, static_cast<char>('a' + b));
        p.Program[0][static_cast<size_t>(b)] = program;
        p.Program[2][static_cast<size_t>(b)] = program;
    }
    return p;
}

struct TRouteBench {
    fs::path root;
    DeviceProfile profile;
    TSetup setup;
    TFontsLib fonts;
    TProject project;
    explicit TRouteBench(int routes)
        : root(fs::temp_directory_path() / ("tablo-bench-routes-" + std::to_string(routes))),
          setup(profile, StoredPath(root), NullReporter()) {
        fs::remove_all(root);
        fs::create_directories(root / "WorkDir");
        setup.SetWorkDir(StoredPath(root / "WorkDir"));
        TProjectGroup& group = project.AddGroup("g");
        for (int r = 0; r < routes; ++r) {
            TRoute route;
            route.SetNumber(std::to_string(r));
            route.SetName("Route " + std::to_string(r));
            for (int p = 0; p < kPassages; ++p)
                for (int k = 0; k < kStops; ++k) {
                    auto d = std::make_shared<TBusStopDescription>();
                    d->SetName(0, "Stop " + std::to_string(p) + "-" + std::to_string(k));
                    auto stop = std::make_unique<TBusStop>(d);
                    stop->Script = "<TabloScripts/>";
                    route.Passage(p).Append(std::move(stop));
                }
            const fs::path file = root / "WorkDir" / ("R" + std::to_string(r) + ".bus");
            route.Save(file);
            group.AddItem(std::make_unique<TProjectItem>(StoredPath(file), route.Number(), route.Name()));
        }
    }
    ~TRouteBench() { fs::remove_all(root); }
    void Compile(const fs::path& out) {
        fs::create_directories(out);
        TSmartDir smart;
        CompileProject({.profile = profile,
                        .setup = setup,
                        .fonts = fonts,
                        .reporter = NullReporter(),
                        .project = project,
                        .outputFolder = out,
                        .ask = [](const std::string&) { return true; },
                        .smartDir = &smart,
                        .stopPrograms = BenchStopPrograms});
    }
};

void BM_CompileRoutes(benchmark::State& state) {
    TRouteBench b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(b.root / "out");
        state.ResumeTiming();
        b.Compile(b.root / "out");
    }
}
BENCHMARK(BM_CompileRoutes)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyCompiledRoutes(benchmark::State& state) {
    TRouteBench b(static_cast<int>(state.range(0)));
    b.Compile(b.root / "out");
    const std::string from = (b.root / "out").string(), to = (b.root / "copy").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(to);
        state.ResumeTiming();
        std::vector<std::string> args = {"cp", "-r", from, to};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cp not found");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_CopyCompiledRoutes)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
