#pragma once
// A GTFS feed (a zip of CSV tables, or a folder of them) as far as the import needs it: the stops with
// their coordinates and stations, the routes, and for each route and direction the distinct stop
// sequences of its trips with how many trips run each. Every text is held in Windows-1251; letters the
// code page lacks become the Alt letters of the board text where a key exists, else the nearest letter
// of the code page, and each such letter is listed once (ReplacedLetters).
//
// The tables are read as RFC 4180 CSV (quoted fields with commas and line breaks, a UTF-8 byte order
// mark, CR LF or LF) with their columns found by the header's names. stop_times.txt is read as a stream
// and only the sequences of the routes asked for are kept. A malformed feed raises TError naming the
// feed, the table and the line.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tablo {

// A route the feed offers for choosing.
struct TGtfsRoute {
    std::string id;         // route_id
    std::string shortName;  // route_short_name (route_id when the feed gives none)
    std::string longName;   // route_long_name, may be empty
    int directions = 0;     // distinct direction_id values of its trips (trips without one count as one)
    int trips = 0;          // trips with at least one stop time
    int stops = 0;          // distinct stops its trips call at (0 when Load was told to skip the route)
};

// A stop of stops.txt.
struct TGtfsStop {
    std::string id;           // stop_id
    std::string code;         // stop_code, may be empty
    std::string name;         // stop_name (stop_id when empty)
    std::string description;  // stop_desc, may be empty
    double latitude = 0;
    double longitude = 0;
    int locationType = 0;  // 0 stop or platform, 1 station, 2..4 entrances, nodes, boarding areas
    int parent = -1;       // index of the parent station in Stops(), -1 when none
};

// One distinct stop sequence of a route's direction.
struct TGtfsPattern {
    int route = -1;          // index in Routes()
    int direction = -1;      // direction_id 0 or 1; -1 for trips without one
    std::vector<int> stops;  // indexes in Stops(), in stop_sequence order
    int trips = 0;           // how many trips run exactly this sequence
};

class TGtfsFeed {
public:
    // Reads the feed: a zip archive or a folder holding stops.txt, routes.txt, trips.txt and
    // stop_times.txt (agency.txt optional). With onlyRoutes (short names, Windows-1251) the stop
    // sequences of other routes are not kept; their routes are still listed. Raises TError naming the
    // feed, the file and the line for a malformed or incomplete feed.
    static TGtfsFeed Load(const std::filesystem::path& zipOrFolder, const std::vector<std::string>& onlyRoutes = {});
    // The same for tables given as texts by file name ("stops.txt" → its bytes); name stands for the
    // feed in messages. For tests and the fuzz target.
    struct TTable {
        std::string file;
        std::string text;
    };
    static TGtfsFeed FromTables(const std::vector<TTable>& tables, const std::string& name,
                                const std::vector<std::string>& onlyRoutes = {});

    const std::filesystem::path& Path() const { return path_; }
    // The first agency's name; empty without agency.txt.
    const std::string& AgencyName() const { return agencyName_; }
    // In the order of routes.txt.
    const std::vector<TGtfsRoute>& Routes() const { return routes_; }
    // Index in Routes() of the route with this short name (Windows-1251, exact); -1 when none.
    int FindRoute(const std::string& shortName) const;
    const std::vector<TGtfsStop>& Stops() const { return stops_; }
    // Per route the patterns of its trips, most trips first (ties: more stops first, then feed order).
    const std::vector<TGtfsPattern>& Patterns() const { return patterns_; }
    // Each letter that was replaced while reading, once, in Windows-1251 as its Unicode number and what
    // took its place: "U+00E9 — e", "U+04D9 — Alt+G" (the Alt letter of key G).
    const std::vector<std::string>& ReplacedLetters() const { return replacedLetters_; }

private:
    friend class TGtfsReader;
    std::filesystem::path path_;
    std::string agencyName_;
    std::vector<TGtfsRoute> routes_;
    std::vector<TGtfsStop> stops_;
    std::vector<TGtfsPattern> patterns_;
    std::vector<std::string> replacedLetters_;
};

}  // namespace tablo
