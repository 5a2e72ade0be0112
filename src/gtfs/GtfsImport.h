#pragma once
// The import of a GTFS feed into the work folder: the stops into the stop database and one route file
// per chosen route. Everything is worked out first; only then are the route files written and the
// database saved, so a refusal (an existing route file, a route the feed lacks) writes nothing.
//
// Stops: every stop or platform of the feed (or only those the chosen routes call at) becomes a point
// of a stop named by the feed's name (a platform takes its station's name), with the zone radii 40 m and
// 200 m. Stops of one name lying within 300 m of each other become one stop with up to eight points;
// stops of that name farther away become stops of their own named with the feed's stop_code (else a
// number) appended. A stop of the database with the same name gains the points it lacks.
//
// Routes: the short name is the route number, the long name (else "first - last") the route's name;
// passages 0 and 1 are the most common stop sequences of the two directions, each stop occurrence on the
// point of its stop nearest the feed's stop.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Error.h"

namespace tablo {

class TBusStopsDB;
class TGtfsFeed;
class TReporter;
class TSetup;

// The refusal of an import that would write over an existing route file without being allowed to.
class TGtfsRouteFileExists : public TError {
public:
    using TError::TError;
};

struct TGtfsImportOptions {
    std::vector<std::string> routes;  // short names (Windows-1251) of the routes to import; empty: all
    bool overwrite = false;           // whether existing route files may be written over
    std::function<void(int done, int total)> progress;  // called as the work goes on; may be empty
};

// A stop that took a name other than the feed's because another stop of that name lies far away.
struct TGtfsRenamedStop {
    std::string feedName;  // Windows-1251
    std::string newName;
};

// A route file written (or, before writing, to be written).
struct TGtfsRouteFile {
    std::string shortName;       // the feed's short name
    std::string number;          // the route number as stored (cut to the route format's length)
    std::string name;            // the route's name as stored
    std::filesystem::path file;  // in the work folder
    int stops[2] = {0, 0};       // stop occurrences of passages 0 and 1
};

struct TGtfsImportResult {
    int stopsAdded = 0;   // new stops in the database
    int stopsMerged = 0;  // feed stops that became a point of another stop (same name within 300 m) or of
                          // a stop the database had
    int pointsAdded = 0;  // points added to stops the database had
    std::vector<std::string> addedStops;       // names of the new stops, in the order they were added
    std::vector<TGtfsRenamedStop> renamed;     // same-named stops far apart
    std::vector<std::string> replacedLetters;  // as TGtfsFeed::ReplacedLetters
    std::vector<TGtfsRouteFile> routes;        // in the feed's order
    std::vector<std::string> notes;            // what could not be taken as it was (Windows-1251)
};

// Imports the feed into the database and the work folder (the native path of the folder where route
// files go); saves the database (atomically) and writes the route files. Raises TError, with nothing
// written and the database as it was, for a route the feed lacks, an existing route file without
// options.overwrite, or a database that loaded only in part.
TGtfsImportResult ImportGtfs(const TGtfsFeed& feed, TBusStopsDB& db, const std::filesystem::path& workDir,
                             const TGtfsImportOptions& options = {});

// The name of the project group the routes go to: the feed's agency, else "GTFS" (Windows-1251).
std::string GtfsGroupName(const TGtfsFeed& feed);

// Adds the written route files to the project file (created when missing) in a group named groupName
// (an existing group of that name takes them) and saves the project. Raises TError when the project
// cannot be read or written.
void AddGtfsRoutesToProject(const TGtfsImportResult& result, const std::string& groupName,
                            const std::filesystem::path& projectFile, const TSetup& setup, TReporter& reporter);

}  // namespace tablo
