// tablo generate FILE.bus [--yes]: generates the board scripts of every stop of a route from the
// settings' templates, as "Сгенерировать сценарии табло" does, drops the programs that repeat a board's
// previous program, and saves the route.
#include <unistd.h>

#include <iostream>

#include "cli/Command.h"
#include "routedata/Route.h"
#include "scripts/Generation.h"

namespace tablo::cli {
namespace {

int RunGenerate(const TArgs& args) {
    if (args.Positional().size() != 1) throw TUsageError{"укажите один файл маршрута"};
    const std::filesystem::path file(args.Positional(0));
    TConsoleReporter reporter(args.Flag("yes"));
    auto app = StartFor(args, reporter, false);
    app->Setup().RequireLoaded();
    TRoute route;
    if (route.Load(file, &app->Stops(), reporter) != TRouteLoad::Ok) return kExitFailed;
    if (!reporter.Ask("Вы хотите сгенерировать сценарии электронных табло? ВНИМАНИЕ! Все существующие сценарии "
                      "будут заменены!")) {
        std::cerr << "Отменено: маршрут не изменён\n";
        return kExitFailed;
    }
    TScriptGenerator generator(app->Profile(), app->Setup(), app->Fonts(), app->EffectSpeeds(), reporter);
    const bool tty = isatty(STDERR_FILENO);
    try {
        generator.GenerateRouteScripts(route, [tty](int done, int total) {
            if (tty) std::cerr << "\rФормирование сценариев: " << done << " из " << total << std::flush;
        });
    } catch (...) {
        if (tty) std::cerr << "\n";
        throw;
    }
    if (tty) std::cerr << "\n";
    route.Save(file);
    std::cout << "Сценарии сформированы: остановок " << route.TotalStopCount() << "\n";
    return kExitOk;
}

TRegisterCommand reg{{"generate", "FILE.bus [--yes]",
                      "формирует сценарии табло всех остановок маршрута по шаблонам настроек и сохраняет маршрут",
                      {"yes"}, {}, RunGenerate}};

}  // namespace
}  // namespace tablo::cli
