// The stop editor's point rules without a window: the coordinate field, the read-outs, the direction
// picture, and points and stops taken from map text of the clipboard.
#include <gtest/gtest.h>

#include "platform/Error.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/StopEditing.h"

using namespace tablo;

namespace {

using TState = TCoordInput::TState;

// Only latitude and longitude are set; every other field keeps its default.
TBusStopCoord Point(double latitude, double longitude) {
    TBusStopCoord p;
    p.latitude = latitude;
    p.longitude = longitude;
    return p;
}

// A stop folder with two points: the first with both radius lines (44 m north, 200 m north), the second
// with its point alone.
const char kStopKml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document><Folder><name>Центр</name>
<Folder><name>к вокзалу</name>
  <Placemark><name>к вокзалу</name><Point><coordinates>30.5,59.9,0</coordinates></Point></Placemark>
  <Placemark><name>0</name><LineString><coordinates>30.5,59.9,0 30.5,59.9004,0</coordinates></LineString></Placemark>
  <Placemark><name>1</name><LineString><coordinates>30.5,59.9,0 30.5,59.9018,0</coordinates></LineString></Placemark>
</Folder>
<Folder><name>Ҡала</name><Placemark><Point><coordinates> 
 30.6,59.8</coordinates></Point></Placemark></Folder>
</Folder></Document></kml>)";

// The first placemark has no Point, so the reader has to skip it and take the second.
const char kPlacemarkKml[] = R"(<kml><Document><Placemark><name>без точки</name></Placemark>
<Placemark><name>Остановка</name><Point><coordinates>30.5,59.9,0</coordinates></Point></Placemark></Document></kml>)";

}  // namespace

// ParseCoordText reads latitude first and longitude second, split at one comma, and allows
// whitespace around either number. It does not check range here, so 95,200 is Ok.
TEST(StopEditing, CoordTextParsing) {
    struct Case {
        const char* text;
        TState state;
        double latitude, longitude;
    };
    // Only Ok carries numbers; every other state leaves both at kNoCoord. A comma used as a
    // decimal separator gives extra commas and is BadNumber, not NoComma. A trailing comma with
    // nothing after it is BadNumber too.
    const Case cases[] = {
        {"59.9,30.5", TState::Ok, 59.9, 30.5},
        {" 59.9 , 30.5 ", TState::Ok, 59.9, 30.5},
        {"-33.5,151.25", TState::Ok, -33.5, 151.25},
        {"59,30", TState::Ok, 59, 30},
        {"95,200", TState::Ok, 95, 200},  // read; the point's setters then refuse it
        {"", TState::Empty, kNoCoord, kNoCoord},
        {" \t ", TState::Empty, kNoCoord, kNoCoord},
        {"59.9 30.5", TState::NoComma, kNoCoord, kNoCoord},
        {"59.9x,30", TState::BadNumber, kNoCoord, kNoCoord},
        {"59,9,30,5", TState::BadNumber, kNoCoord, kNoCoord},
        {"59.9,", TState::BadNumber, kNoCoord, kNoCoord},
    };
    for (const Case& c : cases) {
        const TCoordInput in = ParseCoordText(c.text);
        EXPECT_EQ(in.state, c.state) << c.text;
        EXPECT_EQ(in.latitude, c.latitude) << c.text;
        EXPECT_EQ(in.longitude, c.longitude) << c.text;
    }
}

// Empty and NoComma unset both coordinates but keep size, extraSize and azimuth. An out-of-range
// latitude unsets only the latitude. A BadNumber also resets size to 50 and extraSize and azimuth
// to 0.
TEST(StopEditing, ApplyCoordTextStoresOrUnsetsAndResetsOnBadNumbers) {
    struct Case {
        const char* text;
        double latitude, longitude;
        int size, extraSize, azimuth;
    };
    const Case cases[] = {
        {"59.9,30.5", 59.9, 30.5, 30, 70, 45},
        {"95,30", kNoCoord, 30, 30, 70, 45},  // out of range: the point has no coordinates
        {"", kNoCoord, kNoCoord, 30, 70, 45},
        {"59.9", kNoCoord, kNoCoord, 30, 70, 45},
        {"59.9x,30", kNoCoord, kNoCoord, 50, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from non-default size, extraSize and azimuth so that a reset shows.
        TBusStopCoord p = Point(1, 2);
        p.size = 30;
        p.extraSize = 70;
        p.azimuth = 45;
        ApplyCoordText(p, c.text);
        EXPECT_EQ(p.latitude, c.latitude) << c.text;
        EXPECT_EQ(p.longitude, c.longitude) << c.text;
        EXPECT_EQ(p.size, c.size) << c.text;
        EXPECT_EQ(p.extraSize, c.extraSize) << c.text;
        EXPECT_EQ(p.azimuth, c.azimuth) << c.text;
    }
}

// Readouts give degrees, minutes and seconds to two decimals of the absolute value, with the
// hemisphere chosen by sign. For example, 59.9375° gives 0.9375·60 = 56.25', which is 56' and
// 0.25·60 = 15.00". Longitude -0.5 gives 30' west. The field prints 0.1 + 0.2 as 0.3. If either
// coordinate is unset, the field is empty and both readouts show a dash.
TEST(StopEditing, CoordTextAndReadouts) {
    struct Case {
        double latitude, longitude;
        const char* field;
        const char* latitudeText;
        const char* longitudeText;
    };
    const Case cases[] = {
        {59.9375, 30.5, "59.9375,30.5", "Широта: 59°56'15.00\" с.ш.", "Долгота: 30°30'0.00\" в.д."},
        {10, -0.5, "10,-0.5", "Широта: 10°0'0.00\" с.ш.", "Долгота: 0°30'0.00\" з.д."},
        {-33.5, 0.1 + 0.2, "-33.5,0.3", "Широта: 33°30'0.00\" ю.ш.", "Долгота: 0°18'0.00\" в.д."},
        // 0.123456° = 7' 24.4416"; 0.999999° = 59' 59.9964", which rounds up into a whole degree.
        {55.123456, 179.999999, "55.123456,179.999999", "Широта: 55°7'24.44\" с.ш.", "Долгота: 180°0'0.00\" в.д."},
        {kNoCoord, 30.5, "", "Широта: -", "Долгота: -"},
        {59.9, kNoCoord, "", "Широта: -", "Долгота: -"},
    };
    for (const Case& c : cases) {
        const TBusStopCoord p = Point(c.latitude, c.longitude);
        EXPECT_EQ(CoordText(p), c.field) << c.field;
        EXPECT_EQ(LatitudeReadout(p), Cp(c.latitudeText)) << c.field;
        EXPECT_EQ(LongitudeReadout(p), Cp(c.longitudeText)) << c.field;
    }
    // This compares the readout with a raw byte literal instead of a Cp(...) result, so the exact
    // bytes are fixed as well.
    EXPECT_EQ(LatitudeReadout(Point(59.9375, 30.5)), "\xD8\xE8\xF0\xEE\xF2\xE0: 59\xB0"
                                                     "56'15.00\" \xF1.\xF8.");
}

// The picture's centre is (17, 17), and a click there has no direction. For dx ≥ 0 the azimuth is
// round(asin(dy/r)) + 90; for dx < 0 it is 180 − that angle + 90. Straight up yields 1, not 0,
// because AzimuthLineEnd below refuses 0.
TEST(StopEditing, AzimuthPicture) {
    struct Click {
        int x, y;
        std::optional<int> azimuth;
    };
    const Click clicks[] = {
        {34, 17, 90}, {17, 0, 1}, {17, 34, 180}, {0, 17, 270}, {17, 17, std::nullopt},
        {29, 5, 45},   // dx 12, dy -12: asin(-0.7071) = -45°
        {5, 5, 315},   // dx -12: 180 - (-45) + 90
        {16, 0, 357},  // dx -1, dy -17: asin = -86.6° → -87; 180 + 87 + 90
    };
    for (const Click& c : clicks) EXPECT_EQ(AzimuthOfClick(c.x, c.y), c.azimuth) << c.x << "," << c.y;

    struct End {
        int azimuth;
        int x, y;
    };
    // 17·cos 45° = 12.02
    const End ends[] = {{90, 34, 17}, {1, 17, 0}, {180, 17, 34}, {270, 0, 17}, {360, 17, 0}, {45, 29, 5}};
    for (const End& e : ends) {
        const auto end = AzimuthLineEnd(e.azimuth);
        ASSERT_TRUE(end) << e.azimuth;
        EXPECT_EQ(end->x, e.x) << e.azimuth;
        EXPECT_EQ(end->y, e.y) << e.azimuth;
    }
    // Only azimuths from 1 to 360 give a line.
    for (const int none : {0, -5, 361}) EXPECT_FALSE(AzimuthLineEnd(none)) << none;
}

// The link carries six decimal places and zoom 17, and it is empty when either coordinate is
// unset.
TEST(StopEditing, MapLink) {
    EXPECT_EQ(MapLink(Point(59.9, 30.5)),
              "https://www.openstreetmap.org/?mlat=59.900000&mlon=30.500000#map=17/59.900000/30.500000");
    EXPECT_EQ(MapLink(Point(-33.5, -0.25)),
              "https://www.openstreetmap.org/?mlat=-33.500000&mlon=-0.250000#map=17/-33.500000/-0.250000");
    EXPECT_EQ(MapLink(Point(kNoCoord, 30.5)), "");
}

TEST(StopEditing, PlacemarkFromClipboard) {
    struct Case {
        const char* text;
        std::string name;
        double latitude, longitude;
    };
    // KML coordinates are longitude then latitude, while the plain pair is latitude then
    // longitude, so both orders yield 59.9 and 30.5. Whitespace before the KML numbers is allowed,
    // and &amp; comes out as a plain &.
    const Case cases[] = {
        {kPlacemarkKml, Cp("Остановка"), 59.9, 30.5},
        {"<Placemark><name>Ҡ&amp;</name><Point><coordinates>\n\t-0.5,-33.5</coordinates></Point></Placemark>", "\x95R&",
         -33.5, -0.5},
        {"59.9, 30.5", "", 59.9, 30.5},
    };
    for (const Case& c : cases) {
        const TMapPlacemark p = ParseMapPlacemark(c.text);
        EXPECT_EQ(p.name, c.name) << c.text;
        EXPECT_EQ(p.latitude, c.latitude) << c.text;
        EXPECT_EQ(p.longitude, c.longitude) << c.text;
    }
}

// The stop name in language 0 comes from the outer folder; the other names, key and guid stay as
// they were. Points are filled from index 0, one per sub-folder, even though the current point is
// 5. Radius lines named 0 and 1 set size and extraSize.
TEST(StopEditing, MapStopFromClipboard) {
    TBusStopDescription work;
    work.SetName(0, Cp("Старое"));
    work.SetName(1, Cp("Old"));
    work.key = true;
    work.Point(2) = Point(50, 20);
    const TBusStopDescription before = work;

    ReadMapStop(kStopKml, work, 5);
    EXPECT_EQ(work.GetName(0), Cp("Центр"));
    EXPECT_EQ(work.GetName(1), "Old");
    EXPECT_TRUE(work.key);
    EXPECT_EQ(work.guid, before.guid);
    const TBusStopCoord& a = work.Point(0);
    EXPECT_EQ(a.value, Cp("к вокзалу"));
    EXPECT_EQ(a.latitude, 59.9);
    EXPECT_EQ(a.longitude, 30.5);
    EXPECT_EQ(a.size, 44);        // 0.0004° · 111194.928 m = 44.48 m
    EXPECT_EQ(a.extraSize, 200);  // 0.0018° → 200.15 m
    const TBusStopCoord& b = work.Point(1);
    // The point takes the sub-folder's name, since its placemark has none.
    EXPECT_EQ(b.value, "\x95R" + Cp("ала"));
    EXPECT_EQ(b.latitude, 59.8);
    EXPECT_EQ(b.longitude, 30.6);
    // A folder without radius lines gives size 0.
    EXPECT_EQ(b.size, 0);
    EXPECT_EQ(work.Point(2), before.Point(2));

    // A placemark, or the plain form, sets the coordinates of the current point alone.
    work = before;
    // A single placemark sets only the coordinates of the given point; its value and the stop name
    // stay unchanged.
    ReadMapStop(kPlacemarkKml, work, 3);
    ReadMapStop("-33.5,151.25", work, 4);
    EXPECT_EQ(work.GetName(0), before.GetName(0));
    EXPECT_EQ(work.Point(3).latitude, 59.9);
    EXPECT_EQ(work.Point(3).longitude, 30.5);
    EXPECT_EQ(work.Point(3).value, "");
    EXPECT_EQ(work.Point(4).latitude, -33.5);
    EXPECT_EQ(work.Point(4).longitude, 151.25);
}

// Every refused text throws TError and leaves the name and all points as they were. ReadMapStop
// alone is held to refuse nineFolders.
TEST(StopEditing, RefusedClipboardTextChangesNothing) {
    std::string nineFolders = "<kml><Document><Folder><name>Много</name>";
    for (int i = 0; i < 9; ++i)
        nineFolders += "<Folder><Placemark><Point><coordinates>30,60,0</coordinates></Point></Placemark></Folder>";
    nineFolders += "</Folder></Document></kml>";
    const std::string texts[] = {
        "",
        "просто текст",
        "<kml><Document><Folder><name>x</name>",  // not well-formed
        "<kml><Document/></kml>",                 // no placemark
        "<Placemark><Point><coordinates>x,y</coordinates></Point></Placemark>",
        "<Placemark><Point><coordinates>30.5,95,0</coordinates></Point></Placemark>",  // out of range
        "95, 30",
        nineFolders,
    };
    TBusStopDescription work;
    work.SetName(0, Cp("Старое"));
    work.Point(0) = Point(50, 20);
    const TBusStopDescription before = work;
    for (const std::string& t : texts) {
        EXPECT_THROW(ReadMapStop(t, work, 0), TError) << t;
        EXPECT_EQ(work.GetName(0), before.GetName(0)) << t;
        EXPECT_EQ(work.Coords, before.Coords) << t;
        if (t != nineFolders) {
            EXPECT_THROW(ParseMapPlacemark(t), TError) << t;
        }
    }
    try {
        ParseMapPlacemark("просто текст");
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "В буфере обмена нет метки с координатами (KML) или пары «широта, долгота».");
    }
    // The point index 8 is refused.
    EXPECT_THROW(ReadMapStop(kPlacemarkKml, work, 8), TError);
}

// ImportMapStops adds one stop per stop folder and returns the count. The name gets a leading "*".
// Refused text throws and adds nothing.
TEST(StopEditing, ImportMapStops) {
    // The stop folders lie in a folder of their own: kml → Document → Folder → Folder.
    std::string stops = kStopKml;
    // 10 and 11 are the lengths of "<Document>" and "</Document>".
    stops.replace(stops.find("<Document>"), 10, "<Document><Folder>");
    stops.replace(stops.find("</Document>"), 11, "</Folder></Document>");
    TBusStopsDB db;
    EXPECT_EQ(ImportMapStops(db, stops), 1);
    ASSERT_EQ(db.Count(), 1);
    EXPECT_EQ(db.Get(0)->GetName(0), Cp("*Центр"));
    EXPECT_EQ(db.Get(0)->Coords.SetCount(), 2);
    for (const char* bad : {"просто текст", "<kml><Document/></kml>"}) {
        EXPECT_THROW(ImportMapStops(db, bad), TError) << bad;
        EXPECT_EQ(db.Count(), 1);
    }
}
