// Benchmark of the editor (not run by the tests): opening a big project in the project window against
// opening an empty one, side by side in every iteration. The big project has 200 routes of 2 directions
// x 40 stops with their board scripts and playlists, made from the demo's first route. Each open makes
// the window, shows it, reads the project and fills the tree, as the editor does when it starts with a
// project; "ratio" is the big project's time over the empty one's (the aim: 1.5 at most).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Reporter.h"
#include "platform/FileUtil.h"
#include "startup/Startup.h"
#include "ui/FrmMainProj.h"

namespace {

namespace fs = std::filesystem;
using namespace tablo;

constexpr int kRoutes = 200;
constexpr int kStopsPerDirection = 40;

// The route file's text with each direction's stops repeated up to count, and a number and name of its own.
std::string BigRoute(std::string text, int number, int count) {
    size_t at = 0;
    while ((at = text.find("<BusStops>", at)) != std::string::npos) {
        const size_t begin = at + 10;
        const size_t end = text.find("</BusStops>", begin);
        std::string stops = text.substr(begin, end - begin);
        std::string grown;
        size_t from = 0;
        for (int k = 0; k < count;) {
            const size_t close = stops.find("</BusStop>", from);
            if (close == std::string::npos) {
                from = 0;
                continue;
            }
            grown += stops.substr(from, close + 10 - from);
            from = close + 10;
            ++k;
        }
        text.replace(begin, end - begin, grown);
        at = begin + grown.size();
    }
    const size_t numberAt = text.find("number=\"") + 8;
    text.replace(numberAt, text.find('"', numberAt) - numberAt, std::to_string(number));
    return text;
}

struct TEditorBench {
    fs::path root = fs::temp_directory_path() / "tablo-bench-editor";
    fs::path big = root / "WorkDir" / "Big.prj";
    fs::path empty = root / "WorkDir" / "Empty.prj";
    std::unique_ptr<TStartup> app;
    TProjDialogs dialogs;

    TEditorBench() {
        fs::remove_all(root);
        fs::copy(fs::path(TABLO_SOURCE_DIR) / "data" / "demo", root, fs::copy_options::recursive);
        const std::string route = ReadFileBytes(root / "WorkDir" / "Route1.bus");
        std::string prj = "Big\r\n";
        for (int r = 1; r <= kRoutes; ++r) {
            const std::string name = "Big" + std::to_string(r) + ".bus";
            WriteFileAtomic(root / "WorkDir" / name, BigRoute(route, r, kStopsPerDirection), TDurability::Generated);
            prj += "- .\\" + name + "\r\n";
        }
        WriteFileAtomic(big, prj);
        WriteFileAtomic(empty, "Empty\r\n");
        TStartupOptions o;
        o.programDir = root;
        app = std::make_unique<TStartup>(o, NullReporter());
    }
    ~TEditorBench() { fs::remove_all(root); }

    // Seconds to open the project file in a new project window.
    double Open(const fs::path& project) {
        const auto start = std::chrono::steady_clock::now();
        {
            TfrmMainProj window(*app, NullReporter(), dialogs);
            window.show();
            if (!window.OpenProject(project)) std::abort();
            QApplication::processEvents();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_OpenBigProject(benchmark::State& state) {
    TEditorBench b;
    b.Open(b.empty);  // the first window pays for fonts and styles once
    double big = 0, empty = 0;
    for (auto _ : state) {
        const double e = b.Open(b.empty);
        const double t = b.Open(b.big);
        state.SetIterationTime(t);
        big += t;
        empty += e;
    }
    state.counters["empty_ms"] = 1000 * empty / double(state.iterations());
    state.counters["ratio"] = big / empty;
}
BENCHMARK(BM_OpenBigProject)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
