// Benchmarks of the stop database (not run by the tests):
//  - `tablo stops import-kml` of a generated KML document of 5,000 / 10,000 / 20,000 stops into an empty
//    database (the import and the save) against a bare pugixml parse of the KML file and a bare pugixml
//    save of the resulting database, side by side in every iteration ("ratio"; the aim: 3 at most, and
//    the same for every size: no work per stop that grows with the database);
//  - `tablo stops list --json` of a 20,000-stop database (the load and the JSON text) against a bare
//    pugixml parse of the same file ("ratio"; the aim: 3 at most).
#include <unistd.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>

#include "BenchSupport.h"
#include "cli/StopsJson.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "routedata/BusStopsDB.h"

namespace {

namespace fs = std::filesystem;
using namespace tablo;
using bench::SecondsSince;
using bench::TClock;

// A KML document as the map editor exports it: kml → Document → Folder, one Folder per stop with its
// name and a sub-folder per point (a Point placemark, the stop zone "0" and the approach zone "1").
std::string MakeKml(int stops) {
    std::string kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">"
                      "<Document><name>Карта</name><Folder><name>Остановки</name>\n";
    for (int i = 0; i < stops; ++i) {
        const double lon = 37.0 + (i % 1000) * 0.001, lat = 55.0 + (i / 1000) * 0.001;
        kml += "<Folder><name>Остановка улица " + std::to_string(i * 7919 % 100003) + "</name>\n";
        for (int p = 0; p < 2; ++p) {
            const std::string x = std::to_string(lon + p * 0.0002), y = std::to_string(lat);
            kml += "  <Folder><name>" + std::string(p == 0 ? "Север" : "Юг") + "</name>\n" +
                   "    <Placemark><name>Остановка</name><Point><coordinates>" + x + "," + y +
                   ",0</coordinates></Point></Placemark>\n" + "    <Placemark><name>0</name><LineString><coordinates>" +
                   x + "," + y + ",0 " + x + "," + std::to_string(lat + 0.0003) +
                   ",0</coordinates></LineString></Placemark>\n" +
                   "    <Placemark><name>1</name><LineString><coordinates>" + x + "," + y + ",0 " +
                   std::to_string(lon + p * 0.0002 + 0.001) + "," + y +
                   ",0</coordinates></LineString></Placemark>\n  </Folder>\n";
        }
        kml += "</Folder>\n";
    }
    kml += "</Folder></Document></kml>\n";
    return kml;
}

struct TStopsBench {
    fs::path root = fs::temp_directory_path() / ("tablo-bench-stops-" + std::to_string(getpid()));
    fs::path kml = root / "stops.kml";
    fs::path db = root / "BusStops.db";

    explicit TStopsBench(int stops) {
        fs::remove_all(root);
        fs::create_directories(root);
        WriteFileAtomic(kml, MakeKml(stops), TDurability::Generated);
    }
    ~TStopsBench() { fs::remove_all(root); }

    // Seconds of what `tablo stops import-kml` does to an empty database: the import and the save.
    // saveSeconds receives the part of it that the save took.
    double Import(double* saveSeconds = nullptr) {
        fs::remove(db);
        const auto start = TClock::now();
        TBusStopsDB stops;
        stops.Open(StoredPath(db), false);
        const bool any = stops.ImportKmlFile(kml) > 0;
        const auto saveStart = TClock::now();
        if (any) stops.Save();
        if (saveSeconds) *saveSeconds += SecondsSince(saveStart);
        return SecondsSince(start);
    }
    // Seconds of a bare pugixml parse of file.
    static double Parse(const fs::path& file) {
        const auto start = TClock::now();
        pugi::xml_document doc;
        const bool ok = static_cast<bool>(doc.load_file(file.c_str()));
        const double t = SecondsSince(start);
        return ok && doc.document_element().first_child() ? t : 0;
    }
    // Seconds of a bare pugixml save of the database's document (parsed beforehand, not timed).
    double SaveDatabase() const {
        pugi::xml_document doc;
        doc.load_file(db.c_str());
        const fs::path copy = root / "copy.db";
        const auto start = TClock::now();
        doc.save_file(copy.c_str(), "\t");
        return SecondsSince(start);
    }
};

void BM_StopsImportKml(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TStopsBench b(count);
    double work = 0, save = 0;
    bench::SideBySide(
        state,
        [&] {
            const double t = b.Import(&save);
            work += t;
            return t;
        },
        [&] {
            const double parse = TStopsBench::Parse(b.kml);
            return parse > 0 ? parse + b.SaveDatabase() : 0;
        },
        "the KML document does not parse");
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["save_ms"] = 1000 * save / iterations;
    state.counters["per_stop_us"] = 1e6 * work / iterations / count;
    state.counters["kml_mb"] = static_cast<double>(fs::file_size(b.kml)) / 1e6;
    state.counters["db_mb"] = static_cast<double>(fs::file_size(b.db)) / 1e6;
}
BENCHMARK(BM_StopsImportKml)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

void BM_StopsListJson(benchmark::State& state) {
    TStopsBench b(20000);
    b.Import();
    int listed = 0;
    double load = 0;
    bench::SideBySide(
        state,
        [&] {
            const auto start = TClock::now();
            TBusStopsDB stops;
            stops.Open(StoredPath(b.db), false);
            load += SecondsSince(start);
            const std::string json = cli::StopsJson(stops);
            benchmark::DoNotOptimize(json.data());
            listed = stops.Count();
            return SecondsSince(start);
        },
        [&] { return listed == 20000 ? TStopsBench::Parse(b.db) : 0; }, "the database does not parse or lacks stops");
    state.counters["load_ms"] = 1000 * load / static_cast<double>(state.iterations());
    state.counters["db_mb"] = static_cast<double>(fs::file_size(b.db)) / 1e6;
}
BENCHMARK(BM_StopsListJson)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
