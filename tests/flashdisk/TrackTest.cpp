// Tracks read from GPX and KML files for the simulated ride.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "flashdisk/Ride.h"
#include "platform/Error.h"

using namespace tablo;
using namespace tablo::test;

namespace {

// The file's extension picks the format. A time of -1 means the point has no time.
struct TTrackCase {
    const char* name;
    const char* file;
    const char* text;
    std::vector<TTrackPoint> points;
};

const char* const kGpxHead = R"(<?xml version="1.0"?><gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1">)";

// kGpxHead opens the gpx element; Gpx adds the body and the closing tag.
std::string Gpx(const std::string& body) { return kGpxHead + body + "</gpx>"; }

std::string Kml(const std::string& body) {
    // The gx namespace is declared so that gx:Track elements are recognised.
    return R"(<?xml version="1.0"?><kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2"><Document>)" +
           body + "</Document></kml>";
}

}  // namespace

TEST(Track, ReadsGpxAndKml) {
    // Times: 10:00:00Z is the start; 10:00:30.5+00:00 is 30.5 s later; 13:01:00+03:00 is 10:01:00Z.
    const std::string timedGpx = Gpx(
        R"(<rte><rtept lat="1" lon="1"/></rte><trk><trkseg>
           <trkpt lat="55.75" lon="37.6"><ele>150</ele><time>2024-05-01T10:00:00Z</time></trkpt>
           <trkpt lat="55.751" lon="37.601"><time>2024-05-01T10:00:30.5+00:00</time></trkpt></trkseg>
           <trkseg><trkpt lat="-33.5" lon="-70.25"><time>2024-05-01T13:01:00+03:00</time></trkpt></trkseg></trk>)");
    const std::string partlyTimedGpx =
        Gpx(R"(<trk><trkseg><trkpt lat="1" lon="2"><time>2024-05-01T10:00:00Z</time></trkpt>
               <trkpt lat="3" lon="4"/></trkseg></trk>)");
    const std::string rteGpx =
        Gpx(R"(<wpt lat="9" lon="9"/><rte><rtept lat="1.5" lon="2.5"/><rtept lat="3" lon="4"/></rte>)");
    const std::string wptGpx = Gpx(R"(<wpt lat="9" lon="8"/><wpt lat="7" lon="6"/>)");
    const std::string lineKml = Kml(
        "<Placemark><Point><coordinates>1,1</coordinates></Point></Placemark>"
        "<Placemark><LineString><coordinates>\n 37.6,55.75,0\t37.61,55.76 \n</coordinates></LineString></Placemark>");
    const std::string gxKml =
        Kml("<Placemark><gx:Track><when>2024-05-01T10:00:00Z</when><when>2024-05-01T10:02:00Z</when>"
            "<gx:coord>37.6 55.75 120</gx:coord><gx:coord>37.7 55.8 121</gx:coord></gx:Track></Placemark>");
    const std::string pointsKml =
        Kml("<Folder><Placemark><name>a</name><Point><coordinates>10.5,20.25,0</coordinates></Point></Placemark>"
            "<Placemark><Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,1</coordinates></LinearRing>"
            "</outerBoundaryIs></Polygon></Placemark>"
            "<Placemark><Point><coordinates>-11,-21</coordinates></Point></Placemark></Folder>");
    // The rte in the first text is ignored because a trk is present, and its two trksegs are
    // joined into one list. "b.GPX" shows that the extension is matched regardless of letter case.
    const std::vector<TTrackCase> cases = {
        {"trk with times, before rte",
         "a.gpx",
         timedGpx.c_str(),
         {{55.75, 37.6, 0}, {55.751, 37.601, 30.5}, {-33.5, -70.25, 60}}},
        {"a point without time: no times", "b.GPX", partlyTimedGpx.c_str(), {{1, 2, -1}, {3, 4, -1}}},
        {"rte before wpt", "c.gpx", rteGpx.c_str(), {{1.5, 2.5, -1}, {3, 4, -1}}},
        {"wpt alone", "d.gpx", wptGpx.c_str(), {{9, 8, -1}, {7, 6, -1}}},
        {"LineString before points", "e.kml", lineKml.c_str(), {{55.75, 37.6, -1}, {55.76, 37.61, -1}}},
        {"gx:Track with when", "f.kml", gxKml.c_str(), {{55.75, 37.6, 0}, {55.8, 37.7, 120}}},
        {"placemark points, polygons left out", "g.kml", pointsKml.c_str(), {{20.25, 10.5, -1}, {-21, -11, -1}}},
    };
    TempDir dir;
    // One folder serves every case because each case writes its own file name.
    for (const auto& c : cases) {
        WriteFile(dir / c.file, c.text);
        std::vector<TTrackPoint> points;
        ASSERT_NO_THROW(points = ReadTrack(dir / c.file)) << c.name;
        ASSERT_EQ(points.size(), c.points.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_DOUBLE_EQ(points[i].lat, c.points[i].lat) << c.name << " " << i;
            EXPECT_DOUBLE_EQ(points[i].lon, c.points[i].lon) << c.name << " " << i;
            EXPECT_DOUBLE_EQ(points[i].time, c.points[i].time) << c.name << " " << i;
        }
    }
}

TEST(Track, RefusesDamagedFilesNamingThem) {
    // Each message must contain both the file name and the problem. For broken.gpx only the name
    // is required, since the problem text comes from the XML parse. Points count from 1. Latitude
    // 91 lies outside the range of -90 to 90. other.gpx has KML content under a .gpx name.
    const std::vector<std::tuple<const char*, std::string, const char*>> cases = {
        {"empty.gpx", Gpx(""), "в файле нет трека"},
        {"empty.kml", Kml("<Placemark><name>x</name></Placemark>"), "в файле нет трека"},
        {"other.gpx", Kml(""), "это не GPX"},
        {"broken.gpx", std::string(kGpxHead) + "<trk><trkseg><trkpt lat=\"1\"", "broken.gpx"},
        {"badlat.gpx", Gpx(R"(<trk><trkseg><trkpt lat="1" lon="2"/><trkpt lat="x" lon="2"/></trkseg></trk>)"),
         "точка 2: неверные координаты"},
        {"far.gpx", Gpx(R"(<wpt lat="91" lon="2"/>)"), "точка 1: координаты вне допустимых пределов"},
        {"badtime.gpx",
         Gpx(R"(<trk><trkseg><trkpt lat="1" lon="2"><time>2024-13-01T10:00:00Z</time></trkpt></trkseg></trk>)"),
         "неверное время «2024-13-01T10:00:00Z»"},
        {"badcoord.kml",
         Kml("<Placemark><LineString><coordinates>37.6,55.7 37.6;55.8</coordinates></LineString></Placemark>"),
         "неверные координаты «37.6;55.8»"},
        {"nan.kml", Kml("<Placemark><LineString><coordinates>nan,1</coordinates></LineString></Placemark>"),
         "неверные координаты"},
        {"track.txt", "1,2", "нужен файл .gpx или .kml"},
    };
    TempDir dir;
    for (const auto& [name, text, problem] : cases) {
        WriteFile(dir / name, text);
        try {
            ReadTrack(dir / name);
            ADD_FAILURE() << name << " was read";
        } catch (const TError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(name), std::string::npos) << message;
            EXPECT_NE(message.find(problem), std::string::npos) << message;
        }
    }
    // A file that does not exist also throws TError.
    EXPECT_THROW(ReadTrack(dir / "absent.gpx"), TError);
}

TEST(Track, DeepNestingIsWalkedWithoutRecursion) {
    std::string deep;
    // 200000 nested unknown elements would exhaust the stack in a walk with one call per level.
    // The wpt inside must still be found.
    for (int i = 0; i < 200000; ++i) deep += "<g>";
    deep += R"(<wpt lat="1" lon="2"/>)";
    for (int i = 0; i < 200000; ++i) deep += "</g>";
    TempDir dir;
    WriteFile(dir / "deep.gpx", Gpx(deep));
    const auto points = ReadTrack(dir / "deep.gpx");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].lon, 2);
}
