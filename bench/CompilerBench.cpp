// Benchmarks of the flash-disk compiler (not run by the tests):
//  - the LZW encoder against `compress` of Debian's ncompress on the same 10 MB of route files and
//    sounds, side by side in one run (scripts/install-deps installs ncompress);
//  - a first compilation against a recompilation of the same project into the same folder, which the
//    manifests and the sound cache make cheap.
// The data is made here: route-like event texts and MP3-like frames of pseudo-random bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "compiler/Archive.h"
#include "compiler/CompileJob.h"
#include "compiler/Compiler.h"
#include "compiler/Lzw.h"
#include "compiler/SmartDir.h"
#include "core/Setup.h"
#include "fonts/FontsLib.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/Project.h"

// The process's own environment, passed unchanged to the spawned compress so it sees the same PATH
// and settings.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tablo;

// About 2 MB of event files and 8 MB of sound frames.
std::vector<std::string> MakeFiles() {
    // Event texts come first (400 of them) and sound frames after (40), in that order, so every
    // benchmark sees the same 440 files.
    std::vector<std::string> files;
    // A fixed seed makes every run build byte-identical data, so ratios from different runs can be
    // compared.
    std::mt19937 rng(7);
    const char* names[] = {"\xD6\xE5\xED\xF2\xF0", "\xC2\xEE\xEA\xE7\xE0\xEB", "\xCF\xEB\xEE\xF9\xE0\xE4\xFC",
                           "\xD8\xEA\xEE\xEB\xE0", "\xC1\xEE\xEB\xFC\xED\xE8\xF6\xE0"};
    for (int f = 0; f < 400; ++f) {
        std::string t;
        // Whole records are appended until the text passes 5000 bytes, so each file ends a little
        // over that size.
        while (t.size() < 5000) {
            t += "D00 12 " + std::string(names[rng() % 5]) + "            \r";
            t += "D10   " + std::string(names[rng() % 5]) + "   \rD20                    \r";
            t += "D30     \xCE\xF1\xF2\xE0\xED\xEE\xE2\xEA\xE0    \r";
            t += "PSOUN" + std::to_string(rng() % 1000) + ".mp3\rT0" + std::to_string(rng() % 8) + "00" +
                 std::to_string(rng() % 10) + "\x12\x34\rW\r";
        }
        files.push_back(t);
    }
    for (int f = 0; f < 40; ++f) {
        std::string s;
        // Each frame is 4 fixed bytes plus 413 bytes, of which the 83 with i % 5 == 0 are zero;
        // 480 frames of 417 bytes give 200,160 bytes per file.
        while (s.size() < 200000) {
            s += "\xFF\xFB\x90\x64";
            for (int i = 0; i < 413; ++i) s += static_cast<char>(i % 5 == 0 ? 0 : rng() & 0xFF);
        }
        files.push_back(s);
    }
    return files;
}

const std::vector<std::string>& Files() {
    // Built on the first call and shared by every benchmark in the process.
    static const std::vector<std::string> files = MakeFiles();
    return files;
}

size_t TotalBytes() {
    size_t n = 0;
    for (const auto& f : Files()) n += f.size();
    return n;
}

void BM_LzwEncoder(benchmark::State& state) {
    size_t out = 0;
    for (auto _ : state) {
        // A fresh encoder each iteration, so none reuses the previous iteration's state; out keeps
        // only the last iteration's output size.
        TLzwEncoder enc;
        std::string stream;
        stream.reserve(TotalBytes());
        for (const auto& f : Files()) enc.EncodeFile(f, stream);
        out = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
    // Output over input bytes: below 1 means the stream is smaller than the files.
    state.counters["ratio"] = static_cast<double>(out) / static_cast<double>(TotalBytes());
    // A fixed figure computed from constants, not read from the encoder: 65536 × 2 + 131072 × 8 =
    // 1,179,648 bytes.
    state.counters["dictionary_bytes"] =
        static_cast<double>((1u << 16) * sizeof(uint16_t) + (1u << 17) * sizeof(uint64_t));
}
BENCHMARK(BM_LzwEncoder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files compressed by `compress -c` in one process, output discarded.
void BM_NcompressCompress(benchmark::State& state) {
    // The files are written once before timing; each iteration then spawns a single compress for
    // all 440 of them.
    const fs::path dir = fs::temp_directory_path() / "tablo-bench-lzw";
    fs::create_directories(dir);
    std::vector<std::string> args = {"compress", "-c", "-f"};
    for (size_t i = 0; i < Files().size(); ++i) {
        const fs::path p = dir / ("f" + std::to_string(i));
        std::ofstream(p, std::ios::binary) << Files()[i];
        args.push_back(p.string());
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected; with -c the compressed data goes there and the input
    // files stay as they are.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "compress", &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("compress not found: install ncompress (scripts/install-deps)");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Exit statuses 0 and 2 both count as success; any other status, or death by a signal,
        // stops the benchmark with an error.
        if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2)) {
            state.SkipWithError("compress failed");
            break;
        }
    }
    // Reached after a break too, so the file actions and the temporary folder are always released.
    posix_spawn_file_actions_destroy(&actions);
    fs::remove_all(dir);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes()));
}
BENCHMARK(BM_NcompressCompress)->Unit(benchmark::kMillisecond)->UseRealTime();

// A project without routes on a work folder of 10 MB of sounds, with a display (every sound copied).
struct TCompileBench {
    fs::path root = fs::temp_directory_path() / "tablo-bench-compile";
    DeviceProfile profile;
    // Initialized from profile, which is declared just above it; moving profile below setup would
    // hand setup an unconstructed member.
    TSetup setup{profile, StoredPath(root), NullReporter()};
    TFontsLib fonts;
    TProject project;
    TCompileBench() {
        fs::remove_all(root);
        fs::create_directories(root / "WorkDir");
        profile.UseDisplay = true;
        setup.SetWorkDir(StoredPath(root / "WorkDir"));
        for (size_t i = 0; i < Files().size(); ++i)
            std::ofstream(root / "WorkDir" / ("s" + std::to_string(i) + ".mp3"), std::ios::binary) << Files()[i];
        // One empty group, so the compilation's work comes from the work folder's sounds and not
        // from routes.
        project.AddGroup("g");
    }
    ~TCompileBench() { fs::remove_all(root); }
    void Compile(const fs::path& out) {
        fs::create_directories(out);
        // A new TSmartDir per compilation, so none carries over between calls.
        TSmartDir smart;
        CompileProject({.profile = profile,
                        .setup = setup,
                        .fonts = fonts,
                        .reporter = NullReporter(),
                        .project = project,
                        .outputFolder = out,
                        .ask = [](const std::string&) { return true; },
                        .smartDir = &smart});
    }
};

void BM_FirstCompilation(benchmark::State& state) {
    TCompileBench b;
    for (auto _ : state) {
        // Removal happens outside the timed part, so each timed compile starts with no output and
        // no Sounds.inf, as a first compilation.
        state.PauseTiming();
        fs::remove_all(b.root / "out");
        fs::remove(b.root / "WorkDir" / "Sounds.inf");
        state.ResumeTiming();
        b.Compile(b.root / "out");
    }
}
BENCHMARK(BM_FirstCompilation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Recompilation(benchmark::State& state) {
    TCompileBench b;
    // An untimed compilation fills out first, so every timed one runs over output it has already
    // written.
    b.Compile(b.root / "out");
    for (auto _ : state) b.Compile(b.root / "out");
}
BENCHMARK(BM_Recompilation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
