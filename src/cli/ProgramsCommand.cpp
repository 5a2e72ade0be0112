// tablo programs FILE.bus [--direction P] [--stop K]: the board programs of a route's stops, one line per
// program that is not empty: "P K E B: " and the program bytes in hexadecimal (the first byte is the
// board width). Only reads.
#include <cstdio>
#include <iostream>

#include "cli/Command.h"
#include "routedata/Route.h"
#include "scripts/Encoder.h"
#include "scripts/Generation.h"

namespace tablo::cli {
namespace {

// Each byte becomes two lowercase hex digits with single spaces between them, so "\x10\xff" gives
// "10 ff" and an empty string gives "". The 4-byte buffer holds the two digits and snprintf's
// terminating zero.
std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

int RunPrograms(const TArgs& args) {
    if (args.Positional().size() != 1) throw TUsageError{"укажите один файл маршрута"};
    const std::filesystem::path file(args.Positional(0));
    // -1 stands for an absent option, and chosen() and the stop filter read -1 as "all".
    const int direction = args.IntOption("direction", -1);
    const int stop = args.IntOption("stop", -1);
    // The range is checked only when the option was given, because an absent one is -1 on purpose.
    if (args.Option("direction") && direction != 0 && direction != 1)
        throw TUsageError{"направление: 0 (прямое) или 1 (обратное)"};
    if (args.Option("stop") && stop < 0) throw TUsageError{"номер остановки считается от 0"};

    TConsoleReporter reporter;
    auto app = StartFor(args, reporter, true);
    TRoute route;
    if (route.Load(file, &app->Stops(), reporter) != TRouteLoad::Ok) return kExitFailed;
    TProgramEncoder encoder(app->Profile(), app->Fonts(), app->EffectSpeeds(), reporter);
    const auto chosen = [&](int p) { return direction < 0 || p == direction; };
    // A stop number fails only if no chosen direction has that many stops. With direction 0
    // holding 3 stops and direction 1 holding 7, stop 5 passes and prints only direction 1's
    // lines.
    if (stop >= 0) {
        bool found = false;
        for (int p = 0; p < kPassages; ++p) found = found || (chosen(p) && stop < route.StopCount(p));
        if (!found)
            throw TError("В маршруте нет остановки " + std::to_string(stop) +
                         (direction >= 0 ? " в направлении " + std::to_string(direction) : std::string()));
    }
    for (int p = 0; p < kPassages; ++p) {
        if (!chosen(p)) continue;
        for (int k = 0; k < route.StopCount(p); ++k) {
            if (stop >= 0 && k != stop) continue;
            // Encoding runs once per stop and yields the programs for every event and board, which
            // the two loops below read back.
            const TTabProgs programs = encoder.EncodeStopPrograms(route.Stop(p, k).Script, StopPlace(route, p, k));
            for (int e = 0; e < kStopEvents; ++e)
                for (int b = 0; b < kBoardCount; ++b) {
                    const std::string& program = programs.At(e, b);
                    // Empty programs are left out, so a stop with none prints no line.
                    if (program.empty()) continue;
                    std::cout << p << ' ' << k << ' ' << e << ' ' << b << ": " << Hex(program) << '\n';
                }
        }
    }
    return kExitOk;
}

// Registered as programs with no flags and the valued options direction and stop, run by
// RunPrograms.
TRegisterCommand reg{{"programs",
                      "FILE.bus [--direction P] [--stop K]",
                      "показывает программы табло остановок маршрута: «направление остановка событие табло: байты»",
                      {},
                      {"direction", "stop"},
                      RunPrograms}};

}  // namespace
}  // namespace tablo::cli
