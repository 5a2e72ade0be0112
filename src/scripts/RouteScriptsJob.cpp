/*
 * Runs the route-wide generation over a list of route files. Each file is loaded, its stops are
 * regenerated through the shared generator and the route is saved back. A route that does not load
 * whole, or that raises while generating or saving, is listed with a reason and the loop goes on
 * with the next file. Both public overloads feed the same loop and differ only in how a list entry
 * becomes a native path and a listed name.
 */
#include "scripts/RouteScriptsJob.h"

#include <exception>
#include <filesystem>

#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/Route.h"
#include "scripts/Generation.h"

namespace tablo {

namespace {

// The loop over count routes: file(i) is the route's file, name(i) the text it is listed under.
template <typename File, typename Name>
TRouteScriptsResult GenerateEach(TScriptGenerator& generator, TBusStopsDB* stops, int count, const File& file,
                                 const Name& name, TReporter& reporter, const TRouteScriptsProgress& progress) {
    TRouteScriptsResult result;
    for (int i = 0; i < count; ++i) {
        // Reports the route before any of its stops, with zero for both stop counts.
        if (progress) progress(i, count, 0, 0);
        const std::filesystem::path native = file(i);
        // A route that does not load whole is left alone: saving it would lose what could not be read.
        TRoute route;
        // Any load result other than Ok skips the route before the generator touches it.
        if (route.Load(native, stops, reporter) != TRouteLoad::Ok) {
            result.skipped.push_back({name(i), "маршрут не загружен целиком"});
            continue;
        }
        try {
            // The generator's per-stop progress is passed on together with the route's place in
            // the list.
            generator.GenerateRouteScripts(route, [&](int done, int total) {
                if (progress) progress(i, count, done, total);
            });
            // Saving inside the try lets a save error be reported and listed the same way as a
            // generation error.
            route.Save(native);
        } catch (const std::exception& e) {
            reporter.Error(e.what());
            result.skipped.push_back({name(i), e.what()});
            continue;
        }
        ++result.routesDone;
        // Counts are raised only after the save succeeded, so a skipped route adds nothing to
        // routesDone or stopsDone.
        result.stopsDone += route.TotalStopCount();
    }
    return result;
}

}  // namespace

TRouteScriptsResult GenerateRoutesScripts(TScriptGenerator& generator, TBusStopsDB* stops,
                                          const std::vector<std::string>& routeFiles, TReporter& reporter,
                                          const TRouteScriptsProgress& progress) {
    return GenerateEach(
        generator, stops, static_cast<int>(routeFiles.size()),
        [&](int i) { return NativePath(routeFiles[static_cast<size_t>(i)]); },
        [&](int i) { return routeFiles[static_cast<size_t>(i)]; }, reporter, progress);
}

TRouteScriptsResult GenerateRoutesScripts(TScriptGenerator& generator, TBusStopsDB* stops,
                                          const std::vector<std::filesystem::path>& routeFiles, TReporter& reporter,
                                          const TRouteScriptsProgress& progress) {
    return GenerateEach(
        generator, stops, static_cast<int>(routeFiles.size()),
        [&](int i) { return routeFiles[static_cast<size_t>(i)]; },
        [&](int i) { return StoredPath(routeFiles[static_cast<size_t>(i)]); }, reporter, progress);
}

std::string SkippedRoutesReport(const std::vector<TSkippedRoute>& skipped) {
    if (skipped.empty()) return {};
    std::string text = "Сценарии табло не сформированы для маршрутов:";
    // Paths are kept in Windows-1251 and converted here for the UTF-8 report.
    for (const TSkippedRoute& s : skipped) text += "\n" + Cp1251ToUtf8(s.path);
    return text;
}

}  // namespace tablo
