// tablo preview FILE.bus --direction P --stop K --event E --board B --out OUT.gif|OUT.png
//               [--clock "YYYY-MM-DD HH:MM"] [--seconds N]
// tablo preview FILE.prg [--event E] --board B --out OUT.gif|OUT.png [--clock ...] [--seconds N]
//
// Plays a board program as the board shows it, with the profile and fonts of the program folder, and
// writes what the board shows: a GIF of the first N seconds (10 by default; frame delays rounded to the
// GIF's hundredths) or a PNG of the board after N seconds. For a route stop, a board whose program for
// that event was removed as a repeat plays the program in force there (the last earlier one), as the
// route editor's play does. Only reads; writes nothing but the output file.
#include <gif_lib.h>

#include <cstdio>
#include <ctime>
#include <iostream>

#include "cli/BoardRecording.h"
#include "cli/Command.h"
#include "fonts/BoardPicture.h"
#include "fonts/BoardPlayer.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/Route.h"
#include "scripts/Encoder.h"
#include "scripts/ProgramInForce.h"
#include "scripts/ScriptFile.h"
#include "scripts/StrTree.h"

namespace tablo::cli {
namespace {

constexpr int kMaxSeconds = 120;

// "YYYY-MM-DD HH:MM" as the clock's fields (no time zone: the board shows them as they are).
std::tm ParseClock(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5 || y < 1970 || mo < 1 ||
        mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || h < 0 || mi < 0)
        throw TUsageError{"--clock: ожидается \"ГГГГ-ММ-ДД ЧЧ:ММ\""};
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    return tm;
}

// A GIF written frame by frame: a frame is put out when the next one arrives, with the hundredths of a
// second between their starting times (so the rounding never drifts); frames that would last 0
// hundredths are left out.
class TGifWriter {
public:
    TGifWriter() {
        int error = 0;
        gif_ = EGifOpen(&bytes_, &TGifWriter::Write, &error);
        if (!gif_) throw TError("Не удалось начать GIF: " + std::string(GifErrorString(error)));
        EGifSetGifVersion(gif_, true);
    }
    ~TGifWriter() {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }
    void Add(const TBoardFrame& frame, long long atMs) {
        if (havePending_) Emit(atMs);
        pending_ = frame;
        pendingMs_ = atMs;
        havePending_ = true;
    }
    std::string Finish(long long endMs) {
        if (havePending_) Emit(std::max(endMs, pendingMs_ + 10));
        int error = 0;
        const int rc = EGifCloseFile(gif_, &error);
        gif_ = nullptr;
        if (rc != GIF_OK) throw TError("Не удалось записать GIF: " + std::string(GifErrorString(error)));
        return bytes_;
    }

private:
    static int Write(GifFileType* gif, const GifByteType* data, int length) {
        static_cast<std::string*>(gif->UserData)
            ->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
        return length;
    }
    static long long Hundredths(long long ms) { return (ms + 5) / 10; }
    void Check(int rc) {
        if (rc != GIF_OK) throw TError("Не удалось записать GIF: " + std::string(GifErrorString(gif_->Error)));
    }
    void Emit(long long endMs) {
        const long long delay = Hundredths(endMs) - Hundredths(pendingMs_);
        if (delay <= 0) return;
        const TBoardPicture p = RenderBoardPicture(pending_, kLargeLeds, false);
        if (!started_) {
            ColorMapObject* map = GifMakeMapObject(8, nullptr);
            if (!map) throw TError("Не удалось записать GIF: нет памяти");
            for (int i = 0; i < 8; ++i) {
                const uint32_t rgb = i < kBoardPaletteSize ? kBoardPalette[static_cast<size_t>(i)] : 0;
                map->Colors[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                                  static_cast<GifByteType>(rgb)};
            }
            const int rc = EGifPutScreenDesc(gif_, p.width, p.height, 8, 0, map);
            GifFreeMapObject(map);
            Check(rc);
            // Plays in a loop, as the board does.
            const GifByteType loop[3] = {1, 0, 0};
            Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
            Check(EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0"));
            Check(EGifPutExtensionBlock(gif_, 3, loop));
            Check(EGifPutExtensionTrailer(gif_));
            started_ = true;
        }
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.DelayTime = static_cast<int>(std::min(delay, 65535LL));
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext));
        Check(EGifPutImageDesc(gif_, 0, 0, p.width, p.height, false, nullptr));
        std::vector<GifPixelType> row(static_cast<size_t>(p.width));
        for (int y = 0; y < p.height; ++y) {
            std::copy_n(p.pixels.data() + static_cast<size_t>(y) * row.size(), row.size(), row.begin());
            Check(EGifPutLine(gif_, row.data(), p.width));
        }
    }

    GifFileType* gif_ = nullptr;
    std::string bytes_;
    TBoardFrame pending_;
    long long pendingMs_ = 0;
    bool havePending_ = false;
    bool started_ = false;
};

int RequiredIndex(const TArgs& args, const std::string& name, int count, const char* what) {
    if (!args.Option(name)) throw TUsageError{"укажите --" + name};
    const int v = args.IntOption(name, -1);
    if (v < 0 || v >= count) throw TUsageError{"--" + name + ": " + what + " от 0 до " + std::to_string(count - 1)};
    return v;
}

int RunPreview(const TArgs& args) {
    if (args.Positional().size() != 1) throw TUsageError{"укажите один файл маршрута (.bus) или сценария (.prg)"};
    const std::filesystem::path file(args.Positional(0));
    const std::string ext = LowerCase(Utf8ToCp1251(file.extension().string()));
    const bool isRoute = ext == ".bus";
    if (!isRoute && ext != ".prg") throw TUsageError{"файл должен быть маршрутом (.bus) или сценарием (.prg)"};
    const auto out = args.Option("out");
    if (!out) throw TUsageError{"укажите --out ФАЙЛ.gif или ФАЙЛ.png"};
    const std::filesystem::path outFile(*out);
    const std::string outExt = LowerCase(Utf8ToCp1251(outFile.extension().string()));
    if (outExt != ".gif" && outExt != ".png") throw TUsageError{"--out: файл .gif или .png"};
    const int board = RequiredIndex(args, "board", kBoardCount, "табло");
    int direction = 0, stop = 0, event = 0;
    if (isRoute) {
        direction = RequiredIndex(args, "direction", kPassages, "направление");
        if (!args.Option("stop")) throw TUsageError{"укажите --stop"};
        stop = args.IntOption("stop", -1);
        if (stop < 0) throw TUsageError{"--stop: номер остановки считается от 0"};
        event = RequiredIndex(args, "event", kStopEvents, "событие");
    } else if (args.Option("event")) {
        event = RequiredIndex(args, "event", kStopEvents, "событие");
    } else if (args.Option("direction") || args.Option("stop")) {
        throw TUsageError{"--direction и --stop только для маршрута"};
    }
    const int seconds = args.IntOption("seconds", 10);
    if (seconds < 0 || seconds > kMaxSeconds) throw TUsageError{"--seconds: от 0 до " + std::to_string(kMaxSeconds)};
    std::tm clock{};
    if (auto c = args.Option("clock")) {
        clock = ParseClock(*c);
    } else {
        const std::time_t t = std::time(nullptr);
        localtime_r(&t, &clock);
    }

    TConsoleReporter reporter;
    auto app = StartFor(args, reporter, true);
    const TBoardProfile& geometry = app->Profile().Boards[static_cast<size_t>(board)];
    if (!geometry.Active()) throw TError("Табло " + std::to_string(board) + " нет в профиле оборудования");
    TProgramEncoder encoder(app->Profile(), app->Fonts(), app->EffectSpeeds(), reporter);

    std::string program;  // with the width byte
    if (isRoute) {
        TRoute route;
        if (route.Load(file, &app->Stops(), reporter) != TRouteLoad::Ok) return kExitFailed;
        if (stop >= route.StopCount(direction))
            throw TError("В маршруте нет остановки " + std::to_string(stop) + " в направлении " +
                         std::to_string(direction));
        program = ProgramInForce(encoder, route, direction, stop, event, board);
    } else {
        TStrTree tree(app->Profile());
        // The loader's messages are passed on, its reason for failing once, with the file's name.
        TCollectingReporter loadReporter;
        const TScriptLoad load = LoadScriptFile(tree, file, true, app->Fonts(), loadReporter);
        for (const auto& m : loadReporter.entries)
            if (load || m.text != load.problem) reporter.Report(m.kind, m.text);
        if (!load) {
            std::string problem = load.problem.empty() ? "файл не читается или это не XML" : load.problem;
            throw TError("Ошибка открытия сценария " + PathForMessage(file) + ": " + problem);
        }
        program = encoder.EncodeStopPrograms(tree).At(event, board);
    }
    if (program.size() < 2) throw TError("Для табло " + std::to_string(board) + " нет программы");

    // The board as the route editor's preview shows it: the number section's modules left out of the
    // width, the built-in number section drawn when the board has one.
    const long long limitMs = static_cast<long long>(seconds) * 1000;
    TGifWriter* gif = nullptr;
    std::unique_ptr<TGifWriter> gifOwner;
    if (outExt == ".gif") {
        gifOwner = std::make_unique<TGifWriter>();
        gif = gifOwner.get();
    }
    TBoardFrame lastFrame;
    TRecorder recorder(clock, limitMs, [&](const TBoardFrame& f, long long atMs) {
        if (gif) gif->Add(f, atMs);
        lastFrame = f;
    });
    TBoardPlayer& player = recorder.Player();
    LoadBoard(player, geometry, &app->Fonts(), program);
    if (const char* message = recorder.Play()) throw TError(message);
    if (lastFrame.width == 0) player.Frame(lastFrame);
    WriteFileAtomic(outFile, gif ? gif->Finish(limitMs) : PngBytes(lastFrame));
    return kExitOk;
}

TRegisterCommand reg{
    {"preview",
     "FILE.bus --direction P --stop K --event E --board B --out OUT.gif|OUT.png "
     "[--clock \"ГГГГ-ММ-ДД ЧЧ:ММ\"] [--seconds N] | FILE.prg [--event E] --board B --out ...",
     "проигрывает программу табло и записывает, что показывает табло: GIF первых N секунд или PNG через N секунд",
     {},
     {"direction", "stop", "event", "board", "out", "clock", "seconds"},
     RunPreview}};

}  // namespace
}  // namespace tablo::cli
