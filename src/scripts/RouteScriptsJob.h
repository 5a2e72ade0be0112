#pragma once
// Applying the board templates to a list of routes ("Применить шаблоны табло", `tablo generate`): each
// route file is loaded, every stop gets its generated board script and the route is saved. A route that
// does not load whole, or whose scripts cannot be made or saved, is skipped and left as it was.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tablo {

class TBusStopsDB;
class TReporter;
class TScriptGenerator;

struct TSkippedRoute {
    std::string path;    // the route file as given (stored form)
    std::string reason;  // why it was skipped (UTF-8)
};

struct TRouteScriptsResult {
    int routesDone = 0;  // routes generated and saved
    int stopsDone = 0;   // their stops, both directions
    std::vector<TSkippedRoute> skipped;
};

// Called before each route (stopsDone 0) and after each of its stops: the route's place in the list,
// the number of routes, the stops done and the stops of the route.
using TRouteScriptsProgress = std::function<void(int route, int routes, int stopsDone, int stops)>;

// Generates and saves the board scripts of the route files (stored paths) in their order. The loader's
// messages and the errors of generating or saving go to the reporter; a route they concern is skipped
// and listed with the reason. Raises nothing for a single route's trouble.
TRouteScriptsResult GenerateRoutesScripts(TScriptGenerator& generator, TBusStopsDB* stops,
                                          const std::vector<std::string>& routeFiles, TReporter& reporter,
                                          const TRouteScriptsProgress& progress = {});
// The same for files of the local file system (any name the file system allows); they are listed in
// skipped under their stored form.
TRouteScriptsResult GenerateRoutesScripts(TScriptGenerator& generator, TBusStopsDB* stops,
                                          const std::vector<std::filesystem::path>& routeFiles, TReporter& reporter,
                                          const TRouteScriptsProgress& progress = {});

// The warning about skipped routes (UTF-8), one file a line; empty when none was skipped.
std::string SkippedRoutesReport(const std::vector<TSkippedRoute>& skipped);

}  // namespace tablo
