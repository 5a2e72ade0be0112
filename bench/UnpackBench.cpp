// Benchmark of `tablo unpack` (not run by the tests): a generated .lzw archive of 120 files (board
// programs, lists and texts of 2 to 40 KB, 2.4 MB in all) unpacked into an empty folder, against
// `uncompress` (ncompress) of the same bytes packed by `compress` into one .Z file, side by side in every
// iteration ("ratio": unpack over uncompress; the aim: 1.5 at most).
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "cli/Unpack.h"
#include "compiler/Archive.h"
#include "platform/FileUtil.h"

namespace {

namespace fs = std::filesystem;
using namespace tablo;
using bench::SecondsSince;
using bench::TClock;

// Files like those of a compiled project: texts of words from a small vocabulary with numbers, and
// binary tables of small numbers.
std::vector<std::pair<std::string, std::string>> MakeFiles() {
    std::mt19937 random(19);
    const char* words[] = {"Остановка", "улица",  "Ленина", "Вокзал", "маршрут", "следующая", "конечная",
                           "Parking",   "Center", "Board",  "Text",   "effect",  "speed",     "pause"};
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 120; ++i) {
        const size_t size = 2048 + random() % (38 * 1024);
        std::string data;
        if (i % 3 == 0) {
            while (data.size() < size) data += static_cast<char>(random() % 16);
        } else {
            while (data.size() < size) {
                data += words[random() % std::size(words)];
                data += random() % 4 == 0 ? "\r\n" + std::to_string(random() % 1000) + "\t" : " ";
            }
        }
        data.resize(size);
        files.emplace_back("file" + std::to_string(i) + (i % 3 == 0 ? ".bin" : ".txt"), std::move(data));
    }
    return files;
}

struct TUnpackBench {
    fs::path root = fs::temp_directory_path() / "tablo-bench-unpack";
    fs::path archive = root / "Data.lzw";
    fs::path compressed = root / "data.Z";
    fs::path dir = root / "out";
    fs::path plain = root / "data";
    bool ready = false;

    TUnpackBench() {
        fs::remove_all(root);
        fs::create_directories(root);
        TArchiveWriter writer(true);
        std::string all;
        for (const auto& [name, data] : MakeFiles()) {
            writer.AddFile(name, data);
            all += data;
        }
        WriteFileAtomic(archive, writer.Finish(), TDurability::Generated);
        WriteFileAtomic(root / "data.raw", all, TDurability::Generated);
        ready = bench::RunProgram({"compress", "-c"}, root / "data.raw", compressed);
    }
    ~TUnpackBench() { fs::remove_all(root); }

    double Unpack() {
        fs::remove_all(dir);
        const auto start = TClock::now();
        benchmark::DoNotOptimize(cli::UnpackArchive(archive, dir).size());
        return SecondsSince(start);
    }
    double Uncompress() {
        fs::remove(plain);
        const auto start = TClock::now();
        if (!bench::RunProgram({"uncompress", "-c"}, compressed, plain)) return 0;
        return SecondsSince(start);
    }
};

void BM_Unpack(benchmark::State& state) {
    TUnpackBench b;
    if (!b.ready) {
        state.SkipWithError("compress failed");
        return;
    }
    bench::SideBySide(
        state, [&] { return b.Unpack(); }, [&] { return b.Uncompress(); }, "uncompress failed");
}
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
