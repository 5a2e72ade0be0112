// Benchmarks of compiling the big project (BigProject.h) with the display profile, as the editor and
// `tablo compile` do (not run by the tests):
//  - the first compilation into an empty folder against `cp -r` of its output followed by `sync`, side by
//    side in every iteration ("ratio": compilation over copy; the aim: 1.4 at most);
//  - a recompilation of the unchanged project into the same folder against that first compilation
//    ("ratio"; the aim: 0.10 at most); "rewritten" counts the output files other than data.nfo that the
//    recompilation wrote (the aim: none).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BigProject.h"
#include "compiler/CompileJob.h"
#include "platform/Reporter.h"
#include "routedata/Project.h"
#include "startup/Jobs.h"
#include "startup/Startup.h"

namespace {

namespace fs = std::filesystem;
using namespace tablo;
using bench::RunProgram;
using bench::SecondsSince;
using bench::TClock;

struct TBigBench {
    // One folder per process: benchmarks run at once on one machine must not remove each other's project.
    fs::path root = fs::temp_directory_path() / ("tablo-bench-big-" + std::to_string(getpid()));
    fs::path prj = bench::MakeBigProject(root);
    fs::path out = root / "out";
    fs::path copy = root / "copy";
    std::unique_ptr<TStartup> app;
    TProject project;

    TBigBench() {
        // What the program keeps in the user's cache folder goes to the benchmark's own folder.
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        TStartupOptions o;
        o.programDir = root;
        o.profileFile = root / "profiles" / "display.ini";
        app = std::make_unique<TStartup>(o, NullReporter());
        project.Load(prj, app->Setup(), NullReporter());
    }
    ~TBigBench() { fs::remove_all(root); }

    // Seconds of a compilation into out; a first one when fresh (out and the sound cache removed first).
    double Compile(bool fresh) {
        if (fresh) {
            fs::remove_all(out);
            fs::remove_all(root / "cache");
            fs::remove(root / "WorkDir" / "Sounds.inf");
            RunProgram({"sync"});
        }
        const auto start = TClock::now();
        TCompileJob job = CompileJobFor(*app, NullReporter(), project, out);
        job.ask = [](const std::string&) { return true; };
        CompileProject(job);
        return SecondsSince(start);
    }
    // Inode and modification time of every output file: a file written again (renamed over, or written
    // in place) differs in one of them.
    std::map<fs::path, std::pair<ino_t, int64_t>> Stamps() const {
        std::map<fs::path, std::pair<ino_t, int64_t>> stamps;
        for (const auto& e : fs::recursive_directory_iterator(out)) {
            struct stat st {};
            if (e.is_regular_file() && ::stat(e.path().c_str(), &st) == 0)
                stamps[e.path()] = {st.st_ino, st.st_mtim.tv_sec * int64_t{1'000'000'000} + st.st_mtim.tv_nsec};
        }
        return stamps;
    }
    // Seconds of `cp -r out copy` and `sync`.
    double CopyOutput() {
        fs::remove_all(copy);
        RunProgram({"sync"});
        const auto start = TClock::now();
        if (!RunProgram({"cp", "-r", out.string(), copy.string()}) || !RunProgram({"sync"})) return 0;
        return SecondsSince(start);
    }
};

// Counters ratio_min, ratio_median and ratio_max of the iterations' ratios: the spread between the work
// and its anchor on a shared machine.
void Spread(benchmark::State& state, std::vector<double> ratios) {
    if (ratios.empty()) return;
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
}

void BM_BigFirstCompilation(benchmark::State& state) {
    TBigBench b;
    double compile = 0, copy = 0;
    std::vector<double> ratios;  // of each iteration, for the spread between the compilation and its anchor
    for (auto _ : state) {
        const double t = b.Compile(true);
        const double c = b.CopyOutput();
        if (c <= 0) {
            state.SkipWithError("cp or sync failed");
            break;
        }
        state.SetIterationTime(t);
        compile += t;
        copy += c;
        ratios.push_back(t / c);
    }
    state.counters["copy_ms"] = 1000 * copy / static_cast<double>(state.iterations());
    state.counters["ratio"] = compile / copy;
    Spread(state, ratios);
}
BENCHMARK(BM_BigFirstCompilation)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_BigRecompilation(benchmark::State& state) {
    TBigBench b;
    double first = 0, again = 0;
    size_t rewritten = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double f = b.Compile(true);
        const auto before = b.Stamps();
        const double r = b.Compile(false);
        for (const auto& [path, stamp] : b.Stamps()) {
            const auto it = before.find(path);
            const bool same = it != before.end() && it->second == stamp;
            if (!same && path.filename() != "data.nfo") ++rewritten;
        }
        state.SetIterationTime(r);
        first += f;
        again += r;
        ratios.push_back(r / f);
    }
    state.counters["first_ms"] = 1000 * first / static_cast<double>(state.iterations());
    state.counters["ratio"] = again / first;
    state.counters["rewritten"] = static_cast<double>(rewritten) / static_cast<double>(state.iterations());
    Spread(state, ratios);
}
BENCHMARK(BM_BigRecompilation)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
