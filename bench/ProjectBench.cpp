// Benchmark of a whole compilation of the demo project as the editor runs it (not run by the tests):
// start-up once, then the first compilation into an empty folder against a recompilation of the
// unchanged project into the same folder. The demo's sounds are replaced by announcements of a
// realistic size (48 KB each), and the display is on, so the first compilation copies and packs what a
// recompilation leaves alone. Sounds are few here and stops many, so both compilations are mostly the
// work of reading the routes and encoding their board programs, which every compilation does again:
// the skipped writes show less here than in CompilerBench's project of 10 MB.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "compiler/CompileJob.h"
#include "core/Setup.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/Project.h"
#include "startup/Jobs.h"
#include "startup/Startup.h"

namespace {

namespace fs = std::filesystem;
using namespace tablo;

struct TProjectBench {
    fs::path root = fs::temp_directory_path() / "tablo-bench-project";
    fs::path out = root / "out";
    std::unique_ptr<TStartup> app;
    TProject project;

    TProjectBench() {
        fs::remove_all(root);
        fs::copy(fs::path(TABLO_SOURCE_DIR) / "data" / "demo", root, fs::copy_options::recursive);
        std::mt19937 random(7);
        for (const auto& e : fs::recursive_directory_iterator(root / "WorkDir" / "Sounds")) {
            if (!e.is_regular_file()) continue;
            std::string bytes(48 * 1024, '\0');
            for (auto& c : bytes) c = static_cast<char>(random());
            std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << bytes;
        }
        TStartupOptions o;
        o.programDir = root;
        o.profileFile = root / "profiles" / "display.ini";
        app = std::make_unique<TStartup>(o, NullReporter());
        project.Load(root / "WorkDir" / "Demo.prj", app->Setup(), NullReporter());
    }
    ~TProjectBench() { fs::remove_all(root); }

    void Compile() {
        TCompileJob job = CompileJobFor(*app, NullReporter(), project, out);
        job.ask = [](const std::string&) { return true; };
        CompileProject(job);
    }
};

void BM_DemoFirstCompilation(benchmark::State& state) {
    TProjectBench b;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(b.out);
        fs::remove(b.root / "WorkDir" / "Sounds.inf");
        state.ResumeTiming();
        b.Compile();
    }
}
BENCHMARK(BM_DemoFirstCompilation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DemoRecompilation(benchmark::State& state) {
    TProjectBench b;
    b.Compile();
    for (auto _ : state) b.Compile();
}
BENCHMARK(BM_DemoRecompilation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
