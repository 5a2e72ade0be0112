// tablo generate FILE.bus [--yes]: generates the board scripts of every stop of a route from the
// settings' templates, as "Сгенерировать сценарии табло" does, drops the programs that repeat a board's
// previous program, and saves the route.
#include <unistd.h>

#include <iostream>

#include "cli/Command.h"
#include "platform/Paths.h"
#include "scripts/Generation.h"
#include "scripts/RouteScriptsJob.h"

namespace tablo::cli {
namespace {

int RunGenerate(const TArgs& args) {
    if (args.Positional().size() != 1) throw TUsageError{"укажите один файл маршрута"};
    const std::filesystem::path file(args.Positional(0));
    TConsoleReporter reporter(args.Flag("yes"));
    auto app = StartFor(args, reporter, false);
    app->Setup().RequireLoaded();
    if (!reporter.Ask("Вы хотите сгенерировать сценарии электронных табло? ВНИМАНИЕ! Все существующие сценарии "
                      "будут заменены!")) {
        std::cerr << "Отменено: маршрут не изменён\n";
        return kExitFailed;
    }
    TScriptGenerator generator(app->Profile(), app->Setup(), app->Fonts(), app->EffectSpeeds(), reporter);
    const bool tty = isatty(STDERR_FILENO);
    bool drawn = false;
    const TRouteScriptsResult result = GenerateRoutesScripts(
        generator, &app->Stops(), std::vector<std::filesystem::path>{std::filesystem::absolute(file)}, reporter,
        [tty, &drawn](int, int, int done, int total) {
            if (!tty || total == 0) return;
            std::cerr << "\rФормирование сценариев: " << done << " из " << total << std::flush;
            drawn = true;
        });
    if (drawn) std::cerr << "\n";
    if (!result.skipped.empty()) return kExitFailed;
    std::cout << "Сценарии сформированы: остановок " << result.stopsDone << "\n";
    return kExitOk;
}

TRegisterCommand reg{{"generate",
                      "FILE.bus [--yes]",
                      "формирует сценарии табло всех остановок маршрута по шаблонам настроек и сохраняет маршрут",
                      {"yes"},
                      {},
                      RunGenerate}};

}  // namespace
}  // namespace tablo::cli
