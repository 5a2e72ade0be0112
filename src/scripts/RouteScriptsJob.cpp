#include "scripts/RouteScriptsJob.h"

#include <exception>

#include "core/Reporter.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/Route.h"
#include "scripts/Generation.h"

namespace tablo {

TRouteScriptsResult GenerateRoutesScripts(TScriptGenerator& generator, TBusStopsDB* stops,
                                          const std::vector<std::string>& routeFiles, TReporter& reporter,
                                          const TRouteScriptsProgress& progress) {
    TRouteScriptsResult result;
    const int count = static_cast<int>(routeFiles.size());
    for (int i = 0; i < count; ++i) {
        const std::string& path = routeFiles[static_cast<size_t>(i)];
        if (progress) progress(i, count, 0, 0);
        const std::filesystem::path file = NativePath(path);
        // A route that does not load whole is left alone: saving it would lose what could not be read.
        TRoute route;
        if (route.Load(file, stops, reporter) != TRouteLoad::Ok) {
            result.skipped.push_back({path, "маршрут не загружен целиком"});
            continue;
        }
        try {
            generator.GenerateRouteScripts(route, [&](int done, int total) {
                if (progress) progress(i, count, done, total);
            });
            route.Save(file);
        } catch (const std::exception& e) {
            reporter.Error(e.what());
            result.skipped.push_back({path, e.what()});
            continue;
        }
        ++result.routesDone;
        result.stopsDone += route.TotalStopCount();
    }
    return result;
}

std::string SkippedRoutesReport(const std::vector<TSkippedRoute>& skipped) {
    if (skipped.empty()) return {};
    std::string text = "Сценарии табло не сформированы для маршрутов:";
    for (const TSkippedRoute& s : skipped) text += "\n" + Cp1251ToUtf8(s.path);
    return text;
}

}  // namespace tablo
