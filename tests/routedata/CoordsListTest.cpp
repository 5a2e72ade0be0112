// Stop points and zones: the zone record bytes, the circle zone text, the map texts, list merging and
// the segment length. Expected bytes are worked out from the zone formulas by hand.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "platform/Error.h"
#include "platform/Text.h"
#include "routedata/CoordsList.h"

namespace tablo {
namespace {

TBusStopCoord Point(double lon, double lat, int size, int azimuth = 0) {
    TBusStopCoord p(lon, lat);
    p.size = size;
    p.azimuth = azimuth;
    return p;
}

TZoneRecord Bytes(std::initializer_list<int> b) {
    TZoneRecord r{};
    size_t i = 0;
    for (int v : b) r[i++] = static_cast<uint8_t>(v);
    return r;
}

TEST(CoordZone, RecordBytes) {
    // 37.6° E, 55.75° N, 50 m: latMin 219216151.86 rounds up to 219216152 (0x0D10F918), latMax
    // 219219688 (3536 more), lonMin 147846077.74 rounds up to 147846078, lonMax 147852354.
    EXPECT_EQ(
        Point(37.6, 55.75, 50, 2).ZoneRecord(false, true),
        Bytes({0x02, 0x0D, 0x10, 0xF9, 0x18, 0x0D, 0x11, 0x06, 0xE8, 0x08, 0xCF, 0xF3, 0xBE, 0x08, 0xD0, 0x0C, 0x42}));
    // Near 180°: lonMax wraps to -179.99…, so the box straddles the meridian (bit 0); azimuth 360 gives
    // (120 + 1) × 2 in the flags.
    EXPECT_EQ(
        Point(179.9999, 10, 50, 360).ZoneRecord(false, true),
        Bytes({0xF3, 0x02, 0x57, 0xF9, 0x18, 0x02, 0x58, 0x06, 0xE8, 0x2A, 0x2F, 0xF7, 0x75, 0xD5, 0xD0, 0x05, 0x78}));
    // Across 0°, southern latitude, negative angles in two's complement; no azimuth bits when the
    // profile does not use the azimuth.
    EXPECT_EQ(
        Point(0.0001, -33.9, 100, 90).ZoneRecord(false, false),
        Bytes({0x01, 0xF8, 0x0D, 0xF2, 0x30, 0xF8, 0x0E, 0x0D, 0xD0, 0xFF, 0xFF, 0xF0, 0xE9, 0x00, 0x00, 0x12, 0x29}));
}

TEST(CoordZone, FlagsOfTheAzimuth) {
    struct Case {
        int azimuth;
        bool use;
        int flags;
    };
    for (const Case& c : {Case{2, true, 0x02}, Case{3, true, 0x04}, Case{360, true, 0xF2}, Case{360, false, 0},
                          Case{0, true, 0}, Case{361, true, 0}, Case{-5, true, 0}})
        EXPECT_EQ(Point(37.6, 55.75, 50, c.azimuth).ZoneRecord(false, c.use)[0], c.flags) << c.azimuth;
}

TEST(CoordZone, UnsetPointsAndImpossibleZones) {
    TBusStopCoord p;
    EXPECT_EQ(p.ZoneRecord(false, true), NoZoneRecord());
    p.SetLongitude(37.6);  // latitude still unset
    EXPECT_EQ(p.ZoneRecord(true, true), NoZoneRecord());
    EXPECT_EQ(p.KmlPolygon(false), "");
    EXPECT_EQ(p.KmlCoordinates(), "");
    EXPECT_EQ(p.CircleZoneText(1), PlaceholderZoneText(1));
    EXPECT_EQ(NoZoneRecord()[16], 0xFF);
    // So close to the pole that 1000 m spans more than a full turn of longitude.
    EXPECT_THROW(Point(179, 89.9999, 1000).ZoneRecord(false, false), TError);
    EXPECT_THROW(Point(179, 89.9999, 1000).KmlPolygon(false), TError);
    EXPECT_NO_THROW(Point(179, 89.99, 1000).ZoneRecord(false, false));  // 51° wide: one wrap suffices
}

// The rule the stop database checks on load is the one the zone record applies.
TEST(CoordZone, ZoneFitsExactlyWhenTheRecordCanBeWritten) {
    const struct {
        double lon, lat;
        int radius;
        bool fits;
    } cases[] = {{37.6, 55.75, 50, true},
                 {37.6, 55.75, 0x7FFFFFFF, false},
                 {179, 89.9999, 1000, false},
                 {179, 89.99, 1000, true},
                 {0, 0, 19000000, true},
                 {0, 10, 19000000, false},
                 {-179.9, -55, 0x7FFFFFFF, false},
                 {10, 20, 0, true},
                 // at the edges of the shortcut for the usual points (1000 km, ±80°) and past them
                 {179.99, 80, 1000000, true},
                 {-179.99, -80, -1000000, true},
                 {179.99, 80.0001, 1000000, true},
                 {0, 80, 1000001, true},
                 {179.99, 89.9, 1000000, false},
                 {-179.99, -80, -20000000, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ZoneFits(c.radius, c.lon, c.lat), c.fits) << c.lon << " " << c.lat << " " << c.radius;
        bool written = true;
        try {
            Point(c.lon, c.lat, c.radius).ZoneRecord(false, false);
        } catch (const TError&) {
            written = false;
        }
        EXPECT_EQ(written, c.fits) << c.lon << " " << c.lat << " " << c.radius;
    }
}

TEST(Coord, SettersAndConstruction) {
    TBusStopCoord p;
    p.SetLongitude(180);
    p.SetLatitude(-90);
    EXPECT_EQ(p.longitude, kNoCoord);
    EXPECT_EQ(p.latitude, kNoCoord);
    p.SetLongitude(-179.5);
    EXPECT_EQ(p.longitude, -179.5);
    EXPECT_THROW(TBusStopCoord(200, 10), TError);
    EXPECT_NO_THROW(TBusStopCoord(kNoCoord, kNoCoord));
    p.azimuth = 45;
    p.Clear();
    EXPECT_EQ(p.size, 50);
    EXPECT_EQ(p.azimuth, 45);
    EXPECT_FALSE(p.IsSet());
}

TEST(Coord, TextsUseDotsUnderACommaLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale oldGlobal = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const char* cLocale = nullptr;
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "ru_RU.utf8", "de_DE.utf8"})
        if ((cLocale = std::setlocale(LC_NUMERIC, name))) break;
    const TBusStopCoord p = Point(37.6, 55.75, 50, 90);
    EXPECT_EQ(p.CircleZoneText(2),
              "\t\t<zone shape=circle>\r\n\t\t\t<point lat=55.75000 lon=37.60000 />\r\n\t\t\t<radius>50</radius>\r\n"
              "\t\t</zone>\r\n");
    EXPECT_EQ(p.KmlPolygon(false),
              "37.599202,55.749550,0,37.600798,55.749550,0,37.600798,55.750450,0,37.599202,55.750450,0,"
              "37.599202,55.749550,0");
    EXPECT_EQ(p.KmlCoordinates(), "37.600000,55.750000");
    EXPECT_EQ(p.KmlArrow(true), Cp("<Placemark><name>Направление</name><styleUrl>#course</styleUrl><LineString>"
                                   "<coordinates>37.60000,55.75000,0,37.60072,55.75000,0</coordinates></LineString>"
                                   "</Placemark>"));
    EXPECT_EQ(p.KmlArrow(false), "");
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(oldGlobal);
    EXPECT_EQ(
        PlaceholderZoneText(0),
        "<zone shape=rectangle>\r\n\t<point lat=0 lon=0 />\r\n\t<point lat=0 lon=0 />\r\n\t<radius>50</radius>\r\n"
        "</zone>\r\n");
}

TEST(CoordList, IndexChecks) {
    TCoordList list;
    EXPECT_THROW(list.At(8), TError);
    try {
        list.At(-1);
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "TCoordList - Pos>=Total");
    }
    EXPECT_EQ(list.Value(9), "");
    EXPECT_EQ(list.Size(9), 0);
    list.SetSize(9, 5);  // ignored
    EXPECT_EQ(list.ZoneRecord(9, false), NoZoneRecord());
    EXPECT_EQ(list.CircleZoneText(9, 0), PlaceholderZoneText(0));
}

TEST(CoordList, MergeSkipsRepeatsAndUnsetPointsAndStopsWhenFull) {
    TCoordList dst;
    dst.At(0) = Point(37.6, 55.75, 50);
    dst.At(2) = Point(37.7, 55.8, 50);
    TCoordList src;
    src.At(0) = Point(37.6 + 1.0 / 72000, 55.75 - 1.0 / 72000, 10);  // within 0.1″ of dst point 0
    // src point 1 unset: skipped, the walk goes on
    src.At(2) = Point(30.3, 59.9, 20);
    src.At(3) = Point(30.4, 59.95, 30);
    dst.Merge(src);
    EXPECT_EQ(dst.SetCount(), 4);
    EXPECT_EQ(dst.At(0).size, 50);
    EXPECT_EQ(dst.At(1).longitude, 30.3);  // the first free slot
    EXPECT_EQ(dst.At(3).longitude, 30.4);  // the next free slot after the set point 2
    dst.Merge(src);                        // everything is already there
    EXPECT_EQ(dst.SetCount(), 4);

    TCoordList full;
    for (int i = 0; i < 8; ++i) full.At(i) = Point(10 + i, 10, 5);
    const TCoordList before = full;
    full.Merge(src);
    EXPECT_EQ(full, before);
}

TEST(Segment, LengthIsTheLargerExtentRounded) {
    // 0.0004° of latitude is 44.48 m; 0.001° of longitude at 55.75° is 62.65 m.
    EXPECT_EQ(SegmentLength("\n\t  37.6,55.75,0 37.6,55.7504,0"), 44);
    EXPECT_EQ(SegmentLength("37.6,55.75,0 37.601,55.75,0"), 63);
    EXPECT_EQ(SegmentLength("37.6,55.75,0 37.601,55.7504,0"), 63);
    for (const char* bad : {"", "37.6,55.75,0", "a,b,0 c,d,0", "37.6;55.75 1,2"})
        EXPECT_THROW(SegmentLength(bad), TError) << bad;
}

}  // namespace
}  // namespace tablo
