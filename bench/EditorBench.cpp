// Benchmark of the editor (not run by the tests): opening the big project (BigProject.h) in the project
// window against opening an empty one, side by side in every iteration. Each open runs the start-up,
// makes the window, shows it, reads the project and fills the tree, as the editor does when it starts
// with a project; "ratio" is the big project's time over the empty one's (the aim: 1.5 at most).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BigProject.h"
#include "platform/FileUtil.h"
#include "platform/Reporter.h"
#include "startup/Startup.h"
#include "ui/EditorSettings.h"
#include "ui/dialogs/ProjDialogs.h"
#include "ui/windows/FrmMainProj.h"

namespace {

namespace fs = std::filesystem;
using namespace tablo;

struct TEditorBench {
    fs::path root = fs::temp_directory_path() / ("tablo-bench-editor-" + std::to_string(getpid()));
    fs::path big = bench::MakeBigProject(root);
    fs::path empty = root / "WorkDir" / "Empty.prj";
    TProjDialogs dialogs;
    TEditorSettings settings{QString::fromStdString((root / "tablo-editor.ini").string())};

    TEditorBench() { WriteFileAtomic(empty, "Empty\r\n"); }
    ~TEditorBench() { fs::remove_all(root); }

    // Seconds to start the program (settings, stop database, fonts) and open the project file in a new
    // project window.
    double Open(const fs::path& project) {
        const auto start = std::chrono::steady_clock::now();
        {
            TStartupOptions o;
            o.programDir = root;
            TStartup app(o, NullReporter());
            TfrmMainProj window(app, NullReporter(), dialogs, settings);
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
    state.counters["empty_ms"] = 1000 * empty / static_cast<double>(state.iterations());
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
