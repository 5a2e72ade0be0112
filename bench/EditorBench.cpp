// Benchmark of the editor (not run by the tests): opening the big project (BigProject.h) in the project
// window against opening an empty one, side by side in every iteration. Each open runs the start-up,
// makes the window, shows it, reads the project and fills the tree, as the editor does when it starts
// with a project; "ratio" is the big project's time over the empty one's (the aim: 1.5 at most).
// The stop table of 20,000 stops: the filter typed letter by letter and cleared again, as the stop database
// window filters while the user types ("keystroke_ms": the time of one change of the filter, the table
// redrawn; it should stay well under the 50 ms a typist notices).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTableView>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BigProject.h"
#include "platform/FileUtil.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "startup/Startup.h"
#include "ui/EditorSettings.h"
#include "ui/dialogs/ProjDialogs.h"
#include "ui/documents/StopsDocument.h"
#include "ui/models/StopsModel.h"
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

void BM_FilterStops(benchmark::State& state) {
    // Names of two words from short lists, as a city's stops are named, each unique by its number.
    const char* first[] = {"Улица", "Площадь", "Проспект", "Парк", "Рынок", "Школа", "Завод", "Больница"};
    const char* second[] = {"Ленина", "Победы", "Мира", "Садовая", "Лесная", "Заречная", "Южная", "Центральная"};
    TBusStopsDB db;
    for (int i = 0; i < 20000; ++i) {
        auto stop = std::make_shared<TBusStopDescription>();
        stop->SetName(0, Cp(std::string(first[i % 8]) + " " + second[(i / 8) % 8] + " " + std::to_string(i)));
        db.Add(stop);
    }
    TStopsDocument doc(db);
    TStopsModel model(doc);
    TStopsFilterProxy proxy(&model);
    QTableView view;
    view.setModel(&proxy);
    view.setSortingEnabled(true);
    view.sortByColumn(TStopsModel::ColName, Qt::AscendingOrder);
    view.resize(800, 500);
    view.show();
    QApplication::processEvents();
    const std::string typed = Cp("лесная 1");
    double keystrokes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (size_t n = 1; n <= typed.size(); ++n) {
            proxy.SetFilter(typed.substr(0, n));
            QApplication::processEvents();
            ++keystrokes;
        }
        proxy.SetFilter({});
        QApplication::processEvents();
        ++keystrokes;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["keystroke_ms"] = 1000 * seconds / keystrokes;
}
BENCHMARK(BM_FilterStops)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
