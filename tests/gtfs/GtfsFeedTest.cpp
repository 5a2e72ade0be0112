// Reading GTFS feeds: the CSV forms feeds come in, stations, directions, letters outside Windows-1251,
// the refusal of a malformed feed naming the file and line, and the zip archive.
#include <zip.h>

#include <gtest/gtest.h>

#include <optional>

#include "TestSupport.h"
#include "gtfs/GtfsFeed.h"
#include "platform/Error.h"
#include "platform/Text.h"

using namespace tablo;

namespace {

// A minimal valid feed: three stops and one route, R1, whose single trip T1 visits A, B, C. Each
// case replaces some of these tables.
const std::vector<TGtfsFeed::TTable> kBase = {
    {"stops.txt", "stop_id,stop_name,stop_lat,stop_lon\nA,Alpha,53.900,27.500\nB,Beta,53.905,27.510\n"
                  "C,Gamma,53.910,27.520\n"},
    {"routes.txt", "route_id,route_short_name,route_long_name\nR1,1,Alpha - Gamma\n"},
    {"trips.txt", "route_id,trip_id\nR1,T1\n"},
    {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B,2\nT1,C,3\n"},
};

// The base feed with tables replaced (a table without text is taken out).
std::vector<TGtfsFeed::TTable> Feed(const std::vector<std::pair<std::string, std::optional<std::string>>>& changes) {
    // The result keeps kBase's order. A change naming a file absent from kBase is ignored.
    std::vector<TGtfsFeed::TTable> tables;
    for (const auto& t : kBase) {
        // Only the first change for a file is used.
        auto change = std::find_if(changes.begin(), changes.end(), [&](const auto& c) { return c.first == t.file; });
        if (change == changes.end())
            tables.push_back(t);
        else if (change->second)
            tables.push_back({t.file, *change->second});
    }
    return tables;
}

// When error is empty, the feed must load and check runs on it. Otherwise check is null and is
// never called.
struct TFeedCase {
    const char* what;
    std::vector<std::pair<std::string, std::optional<std::string>>> changes;
    std::string error;  // part of the message of a refused feed; empty: the feed loads
    std::function<void(const TGtfsFeed&)> check;
};

// T1 to T3 run in direction 0, and T4 in direction 1.
const std::string kTwoDirectionTrips = "route_id,trip_id,direction_id\nR1,T1,0\nR1,T2,0\nR1,T3,0\nR1,T4,1\n";
// T2 is listed out of order but sorts to A, B, C, matching T1. T3 stops at B, and T4 runs C, B, A.
const std::string kTwoDirectionTimes = "trip_id,stop_id,stop_sequence\n"
                                       "T1,A,1\nT1,B,2\nT1,C,3\n"
                                       "T2,C,30\nT2,A,10\nT2,B,20\n"  // out of order: stop_sequence decides
                                       "T3,A,1\nT3,B,2\n"             // the short turn
                                       "T4,C,1\nT4,B,2\nT4,A,3\n";

const TFeedCase kCases[] = {
    {"quoted fields with commas, doubled quotes and a line break",
     {{"stops.txt", "stop_id,stop_name,stop_lat,stop_lon\nA,Alpha,53.900,27.500\n"
                    "B,\"Beta, \"\"Central\"\"\r\nSquare\",\"53.905\",27.510\nC,Gamma,53.910,27.520\n"}},
     "",
     [](const TGtfsFeed& f) {
         // The quoted CR LF inside the name becomes a single space, and the quoted latitude still
         // parses as a number.
         ASSERT_EQ(f.Stops().size(), 3u);
         EXPECT_EQ(f.Stops()[1].name, "Beta, \"Central\" Square");
         EXPECT_DOUBLE_EQ(f.Stops()[1].latitude, 53.905);
         EXPECT_EQ(f.Stops()[2].id, "C");
     }},
    {"a UTF-8 byte order mark and CR LF line ends",
     {{"routes.txt", "\xEF\xBB\xBFroute_id,route_short_name\r\nR1,7\r\n"}},
     "",
     [](const TGtfsFeed& f) {
         // The byte order mark is stripped, so the first header is read as route_id.
         ASSERT_EQ(f.Routes().size(), 1u);
         EXPECT_EQ(f.Routes()[0].id, "R1");
         EXPECT_EQ(f.Routes()[0].shortName, "7");
         EXPECT_EQ(f.Routes()[0].trips, 1);
     }},
    {"optional columns missing",
     {{"routes.txt", "route_id\nR1\n"}},
     "",
     [](const TGtfsFeed& f) {
         // Without route_short_name, shortName falls back to the route id. Without direction_id,
         // the route has one direction.
         EXPECT_EQ(f.Routes()[0].shortName, "R1");
         EXPECT_EQ(f.Routes()[0].longName, "");
         EXPECT_EQ(f.Routes()[0].directions, 1);
         EXPECT_EQ(f.Stops()[0].code, "");
         EXPECT_EQ(f.AgencyName(), "");
     }},
    {"a station with child stops",
     {{"stops.txt", "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\n"
                    "A,Platform 1,53.900,27.500,0,S\nB,Platform 2,53.9001,27.500,,S\nS,Vokzal,53.90005,27.500,1,\n"
                    "C,Gamma,53.910,27.520,0,\n"}},
     "",
     [](const TGtfsFeed& f) {
         // parent is an index into Stops(): S is third, giving 2. An empty parent_station gives
         // -1, and B's empty location_type is accepted.
         EXPECT_EQ(f.Stops()[0].parent, 2);
         EXPECT_EQ(f.Stops()[1].parent, 2);
         EXPECT_EQ(f.Stops()[2].locationType, 1);
         EXPECT_EQ(f.Stops()[3].parent, -1);
     }},
    {"two directions and a short-turn trip",
     {{"trips.txt", kTwoDirectionTrips}, {"stop_times.txt", kTwoDirectionTimes}},
     "",
     [](const TGtfsFeed& f) {
         // T1 and T2 share a pattern (2 trips). T4 and T3 have one trip each, and the 3-stop
         // pattern comes before the 2-stop one.
         const TGtfsRoute& r = f.Routes()[0];
         EXPECT_EQ(r.directions, 2);
         EXPECT_EQ(r.trips, 4);
         EXPECT_EQ(r.stops, 3);
         ASSERT_EQ(f.Patterns().size(), 3u);
         EXPECT_EQ(f.Patterns()[0].stops, (std::vector<int>{0, 1, 2}));
         EXPECT_EQ(f.Patterns()[0].direction, 0);
         EXPECT_EQ(f.Patterns()[0].trips, 2);
         EXPECT_EQ(f.Patterns()[1].stops, (std::vector<int>{2, 1, 0}));  // one trip each: the longer first
         EXPECT_EQ(f.Patterns()[1].direction, 1);
         EXPECT_EQ(f.Patterns()[2].stops, (std::vector<int>{0, 1}));
     }},
    {"letters outside Windows-1251",
     {{"stops.txt", "stop_id,stop_name,stop_lat,stop_lon\nA,Café Ә,53.900,27.500\nB,Łódź café,53.905,27.510\n"
                    "C,Гамма,53.910,27.520\n"}},
     "",
     [](const TGtfsFeed& f) {
         // é appears in two names but is listed once. The list follows the order of first
         // appearance.
         EXPECT_EQ(f.Stops()[0].name, "Cafe \x95T");  // Ә is the Alt letter of key T
         EXPECT_EQ(f.Stops()[1].name, "Lodz cafe");
         EXPECT_EQ(f.Stops()[2].name, Cp("Гамма"));
         EXPECT_EQ(f.ReplacedLetters(),
                   (std::vector<std::string>{Cp("U+00E9 — e"), Cp("U+04D8 — Alt+T"), Cp("U+0141 — L"), Cp("U+00F3 — o"),
                                             Cp("U+017A — z")}));
     }},
    {"a quote left open",
     {{"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,\"B,2\nT1,C,3\n"}},
     "Лента GTFS feed, файл stop_times.txt, строка 3: ",
     nullptr},
    {"a quote inside an unquoted field",
     {{"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\nT1,B\"x,2\n"}},
     "файл stop_times.txt, строка 3: неверная кавычка",
     nullptr},
    {"a line with a field too many",
     {{"stops.txt", "stop_id,stop_name,stop_lat,stop_lon\nA,Alpha,53.9,27.5\nB,Beta,53.9,27.5,x\n"}},
     "файл stops.txt, строка 3: полей 5, а в заголовке 4",
     nullptr},
    {"a latitude that is not a number",
     {{"stops.txt", "stop_id,stop_name,stop_lat,stop_lon\nA,Alpha,north,27.5\n"}},
     "файл stops.txt, строка 2: неверные координаты",
     nullptr},
    {"a stop time of an unknown stop",
     {{"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,A,1\n\nT1,X,2\n"}},
     "файл stop_times.txt, строка 4: остановка X не описана",
     nullptr},
    {"a required column missing",
     {{"stop_times.txt", "trip_id,stop_id\nT1,A\n"}},
     "файл stop_times.txt, строка 1: нет обязательного столбца stop_sequence",
     nullptr},
    {"a table missing", {{"trips.txt", std::nullopt}}, "В ленте GTFS feed нет файла trips.txt", nullptr},
};

class FeedCases : public ::testing::TestWithParam<TFeedCase> {};

}  // namespace

TEST_P(FeedCases, ReadOrRefused) {
    const TFeedCase& c = GetParam();
    SCOPED_TRACE(c.what);
    if (c.error.empty()) {
        // "feed" is the name the error messages use for the feed.
        c.check(TGtfsFeed::FromTables(Feed(c.changes), "feed"));
        return;
    }
    try {
        TGtfsFeed::FromTables(Feed(c.changes), "feed");
        // This line is reached only if FromTables did not throw.
        FAIL() << "the feed was not refused";
    } catch (const TError& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
}

// One test instance is created for each entry of kCases.
INSTANTIATE_TEST_SUITE_P(Gtfs, FeedCases, ::testing::ValuesIn(kCases));

// The tables may lie in a folder of the archive; a file that is not an archive is refused by name.
TEST(GtfsZip, ReadsTheTablesOfAnArchive) {
    // The base tables are packed under "city/" to show that Load finds tables in a subfolder.
    test::TempDir dir;
    const auto zipPath = dir / "feed.zip";
    int error = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(z);
    for (const auto& t : kBase) {
        // With freep 0, libzip does not free the buffer and reads it at zip_close. kBase outlives
        // that, so the buffer remains valid.
        zip_source_t* src = zip_source_buffer(z, t.text.data(), t.text.size(), 0);
        ASSERT_GE(zip_file_add(z, ("city/" + t.file).c_str(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    // The archive is written only at zip_close, so this must succeed before Load.
    ASSERT_EQ(zip_close(z), 0);

    const TGtfsFeed feed = TGtfsFeed::Load(zipPath);
    ASSERT_EQ(feed.Routes().size(), 1u);
    EXPECT_EQ(feed.Routes()[0].longName, "Alpha - Gamma");
    ASSERT_EQ(feed.Patterns().size(), 1u);
    EXPECT_EQ(feed.Patterns()[0].stops, (std::vector<int>{0, 1, 2}));

    // These bytes begin like an archive but are not one. The refusal must name broken.zip.
    test::WriteFile(dir / "broken.zip", "PK\x03\x04 not really an archive");
    try {
        TGtfsFeed::Load(dir / "broken.zip");
        FAIL() << "a damaged archive was read";
    } catch (const TError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.zip"), std::string::npos) << e.what();
    }
}
