// The import of a feed: same-named stops near each other become one stop, far apart they get distinct
// names, a stop of the database gains the points it lacks, the routes take the most common sequence of
// each direction on the nearest points, and a refused import writes nothing.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsImport.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/Route.h"

using namespace tablo;

namespace {

// 0.001° of latitude is 111 m.
const std::vector<TGtfsFeed::TTable> kFeed = {
    {"stops.txt",
     "stop_id,stop_code,stop_name,stop_desc,stop_lat,stop_lon,location_type,parent_station\n"
     "A,,Alpha,to the centre,53.900,27.500,,\n"  // the description names the point
     "A2,,Alpha,,53.901,27.500,,\n"              // 111 m from A: the same stop
     "AF,77,Alpha,,53.920,27.500,,\n"            // 2.2 km away: a stop of its own, named with its code
     "AG,,Alpha,,53.940,27.500,,\n"              // farther still, without a code: numbered
     "B,,Beta,,53.905,27.510,,\n"                // where the database's stop has its point
     "B2,,Beta,,53.9055,27.510,,\n"              // 55 m away: a point the database's stop gains
     "S,,Vokzal,,53.91005,27.520,1,\n"           // a station and its two platforms
     "P1,,Vokzal 1,,53.9101,27.520,0,S\n"
     "P2,,Vokzal 2,,53.9100,27.520,0,S\n"},
    {"routes.txt", "route_id,route_short_name,route_long_name\nR1,1,\n"},
    {"trips.txt", "route_id,trip_id,direction_id\nR1,T1,0\nR1,T2,1\n"},
    {"stop_times.txt",
     "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\nT1,P1,3\nT2,P2,1\nT2,B2,2\nT2,A2,3\nT2,AF,4\nT2,AG,5\n"},
};

struct GtfsImport : ::testing::Test {
    test::TempDir dir;
    TBusStopsDB db;
    TGtfsFeed feed = TGtfsFeed::FromTables(kFeed, "feed");

    GtfsImport() {
        db.Open(StoredPath(dir / "BusStops.db"), false);
        auto beta = std::make_shared<TBusStopDescription>();
        beta->Name.Set(0, "beta");  // the same name in another case
        beta->Point(0) = TBusStopCoord(27.510, 53.905);
        beta->Point(0).value = "x";
        db.Add(beta);
    }
    const TBusStopDescription& Stop(const char* name) const { return *db.Get(db.FindByName(name)); }
};

std::vector<std::string> Names(const TRoute& route, int passage) {
    std::vector<std::string> names;
    for (int i = 0; i < route.StopCount(passage); ++i) names.push_back(route.StopName(passage, i));
    return names;
}

}  // namespace

TEST_F(GtfsImport, MergesNearStopsRenamesFarOnesAndAddsMissingPoints) {
    std::vector<std::pair<int, int>> progress;
    TGtfsImportOptions options;
    options.progress = [&](int done, int total) { progress.emplace_back(done, total); };
    const TGtfsImportResult r = ImportGtfs(feed, db, dir.path(), options);

    EXPECT_EQ(r.stopsAdded, 4);   // Alpha, Alpha 77, Alpha 2, Vokzal
    EXPECT_EQ(r.stopsMerged, 4);  // A2, B, B2, P2
    EXPECT_EQ(r.pointsAdded, 1);  // B2 to beta
    EXPECT_EQ(r.addedStops, (std::vector<std::string>{"Alpha", "Alpha 77", "Alpha 2", "Vokzal"}));
    ASSERT_EQ(r.renamed.size(), 2u);
    EXPECT_EQ(r.renamed[0].newName, "Alpha 77");
    EXPECT_EQ(r.renamed[1].newName, "Alpha 2");
    EXPECT_EQ(progress.back(), std::make_pair(3, 3));

    EXPECT_EQ(db.Count(), 5);
    EXPECT_EQ(Stop("Alpha").Coords.SetCount(), 2);
    EXPECT_EQ(Stop("Alpha").Point(0).value, "to the centre");
    EXPECT_EQ(Stop("Alpha").Point(1).value, "A2");  // no description, no code: the stop's id
    EXPECT_EQ(Stop("beta").Coords.SetCount(), 2);
    EXPECT_EQ(Stop("beta").id, 0);
    EXPECT_DOUBLE_EQ(Stop("beta").Point(1).latitude, 53.9055);
    const TBusStopDescription& vokzal = Stop("Vokzal");
    EXPECT_EQ(vokzal.Point(0).value, "Vokzal 1");
    EXPECT_EQ(vokzal.Point(1).value, "Vokzal 2");
    EXPECT_EQ(vokzal.Point(1).size, 40);
    EXPECT_EQ(vokzal.Point(1).extraSize, 200);

    // The database was saved, the route file written.
    TBusStopsDB saved;
    saved.Load(StoredPath(dir / "BusStops.db"));
    EXPECT_EQ(saved.Count(), 5);
    ASSERT_EQ(r.routes.size(), 1u);
    EXPECT_EQ(r.routes[0].file, dir / "Route1.bus");
    TRoute route;
    TCollectingReporter reporter;
    ASSERT_EQ(route.Load(r.routes[0].file, &saved, reporter), TRouteLoad::Ok);
    EXPECT_EQ(route.Number(), "1");
    EXPECT_EQ(route.Name(), "Alpha - Vokzal");
    EXPECT_EQ(Names(route, 0), (std::vector<std::string>{"Alpha", "beta", "Vokzal"}));
    EXPECT_EQ(Names(route, 1), (std::vector<std::string>{"Vokzal", "beta", "Alpha", "Alpha 77", "Alpha 2"}));
    EXPECT_EQ(route.Passage(1).First.Get(0), "Vokzal");
    EXPECT_EQ(route.Passage(1).Last.Get(0), "Alpha 2");
    // Each occurrence stands on the point nearest the feed's stop.
    EXPECT_EQ(route.StopPoint(0, 0), 0);
    EXPECT_EQ(route.StopPoint(0, 1), 0);
    EXPECT_EQ(route.StopPoint(0, 2), 0);
    EXPECT_EQ(route.StopPoint(1, 0), 1);
    EXPECT_EQ(route.StopPoint(1, 1), 1);
    EXPECT_EQ(route.StopPoint(1, 2), 1);
}

// A refused import leaves the database and the folder as they were.
TEST_F(GtfsImport, RefusalWritesNothing) {
    struct TCase {
        const char* what;
        std::vector<std::string> routes;
        std::string error;
    } cases[] = {
        {"a route file that exists", {}, "Route1.bus уже существует"},
        {"a route the feed lacks", {"1", "99"}, "нет маршрута «99»"},
    };
    test::WriteFile(dir / "Route1.bus", "old");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TGtfsImportOptions options;
        options.routes = c.routes;
        try {
            ImportGtfs(feed, db, dir.path(), options);
            FAIL() << "the import was not refused";
        } catch (const TError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(db.Count(), 1);
        EXPECT_EQ(Stop("beta").Coords.SetCount(), 1);
        EXPECT_FALSE(std::filesystem::exists(dir / "BusStops.db"));
        EXPECT_EQ(test::ReadFile(dir / "Route1.bus"), "old");
    }
    TGtfsImportOptions overwrite;
    overwrite.overwrite = true;
    ImportGtfs(feed, db, dir.path(), overwrite);
    EXPECT_NE(test::ReadFile(dir / "Route1.bus"), "old");
}
