// The map file of the stop database: escaped names, the stop folder's text, and the KML import reading
// the file back.
#include <cmath>

#include <gtest/gtest.h>

#include "core/Xml.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/MapKml.h"

using namespace tablo;

namespace {

TBusStopCoord Point(double latitude, double longitude, const char* value, int size, int extraSize, int azimuth) {
    TBusStopCoord p;
    p.latitude = latitude;
    p.longitude = longitude;
    p.value = Cp(value);
    p.size = size;
    p.extraSize = extraSize;
    p.azimuth = azimuth;
    return p;
}

}  // namespace

TEST(MapKml, TextIsEscapedUtf8WithAltLetters) {
    struct Case {
        std::string cp1251;
        const char* utf8;
    };
    const Case cases[] = {
        {"a<b&c\"d>e'", "a&lt;b&amp;c&quot;d&gt;e'"},
        {Cp("Ёж №1"), "Ёж №1"},
        {"\x95R" + Cp("ала"), "Ҡала"},                 // the key R stands for U+04A0
        {"\x95z\x95", "•z•"},                          // no letter for the key, a marker at the end
        {std::string("x\x01y\0z\tw", 7), "x y z\tw"},  // control characters XML cannot hold
    };
    for (const Case& c : cases) EXPECT_EQ(KmlText(c.cp1251), c.utf8) << c.utf8;
}

// Point 0: 50 m ↔ 0.00044966° of latitude and, at 59.9°, 0.00089565° of longitude (55825.65 m per
// degree); its arrow of 90° ends 0.9 · 0.00089565° east. Point 1 is unset and left out; point 2 has
// no description, no zones and no azimuth.
TEST(MapKml, StopFolderText) {
    TBusStopDescription stop;
    stop.SetName(0, Cp("Центр & Ко"));
    stop.Point(0) = Point(59.9, 30.5, "к <вокзалу>", 50, 0, 90);
    stop.Point(2) = Point(-33.5, 151.25, "", 0, 0, 0);
    const std::string expected =
        "\t<Folder>\n"
        "\t\t<name>Центр &amp; Ко</name>\n"
        "\t\t<Folder>\n"
        "\t\t\t<name>к &lt;вокзалу&gt;</name>\n"
        "\t\t\t<Placemark><name>к &lt;вокзалу&gt;</name><Point><coordinates>30.500000,59.900000,0</coordinates>"
        "</Point></Placemark>\n"
        "\t\t\t<Placemark><name>0</name><LineString><coordinates>30.500000,59.900000,0 30.500000,59.900450,0"
        "</coordinates></LineString></Placemark>\n"
        "\t\t\t<Placemark><name>1</name><LineString><coordinates>30.500000,59.900000,0 30.500000,59.900000,0"
        "</coordinates></LineString></Placemark>\n"
        "\t\t\t<Placemark><name>Зона остановки</name><styleUrl>#sn_ylw-inzone</styleUrl><Polygon><tessellate>1"
        "</tessellate><outerBoundaryIs><LinearRing><coordinates>30.499104,59.899550,0 30.500896,59.899550,0 "
        "30.500896,59.900450,0 30.499104,59.900450,0 30.499104,59.899550,0</coordinates></LinearRing>"
        "</outerBoundaryIs></Polygon></Placemark>\n"
        "\t\t</Folder>\n"
        "\t\t<Folder>\n"
        "\t\t\t<name>Пункт №3</name>\n"
        "\t\t\t<Placemark><name>Пункт №3</name><Point><coordinates>151.250000,-33.500000,0</coordinates>"
        "</Point></Placemark>\n"
        "\t\t\t<Placemark><name>0</name><LineString><coordinates>151.250000,-33.500000,0 151.250000,-33.500000,0"
        "</coordinates></LineString></Placemark>\n"
        "\t\t\t<Placemark><name>1</name><LineString><coordinates>151.250000,-33.500000,0 151.250000,-33.500000,0"
        "</coordinates></LineString></Placemark>\n"
        "\t\t</Folder>\n"
        "\t\t<Placemark><name>Направление</name><styleUrl>#course</styleUrl><LineString><coordinates>"
        "30.50000,59.90000,0 30.50081,59.90000,0</coordinates></LineString></Placemark>\n"
        "\t</Folder>\n";
    EXPECT_EQ(StopKmlFolder(stop, true, 1), expected);
    // Without arrows the same text lacks the arrow's line.
    const size_t arrow = expected.find("\t\t<Placemark><name>Направление");
    EXPECT_EQ(StopKmlFolder(stop, false, 1), expected.substr(0, arrow) + "\t</Folder>\n");
}

// The file written for a database is read back by the KML import into an empty database: every stop
// comes back as "*" + its name with its points and radii (coordinates to the six decimals written).
TEST(MapKml, ImportReadsTheExportBack) {
    TBusStopsDB db;
    auto a = std::make_shared<TBusStopDescription>();
    a->SetName(0, Cp("Кавычки \"<&>\""));
    a->Point(0) = Point(59.9375, 30.1234567, "к центру", 40, 250, 180);
    a->Point(1) = Point(59.9381, 30.1241, "из центра", 1000, 0, 0);
    auto b = std::make_shared<TBusStopDescription>();
    b->SetName(0, "\x95R" + Cp("ала"));
    b->Point(0) = Point(89.9999, -179.999999, "\x95T", 25, 60, 1);  // by the pole: its lines run south
    db.Add(a);
    db.Add(b);

    const std::string kml = StopsKml(db, true);
    EXPECT_TRUE(kml.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"));
    TBusStopsDB back;
    EXPECT_EQ(back.ImportKmlDocument(TXmlDocument::ParseUtf8(kml).Root()), 2);
    ASSERT_EQ(back.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TBusStopDescription& was = *db.Get(i);
        const int at = back.FindByName("*" + was.GetName(0));
        ASSERT_GE(at, 0) << Cp1251ToUtf8(was.GetName(0));
        const TBusStopDescription& read = *back.Get(at);
        for (int p = 0; p < kCoordCount; ++p) {
            const TBusStopCoord& x = was.Point(p);
            const TBusStopCoord& y = read.Point(p);
            EXPECT_EQ(x.IsSet(), y.IsSet()) << i << " " << p;
            if (!x.IsSet()) continue;
            EXPECT_NEAR(x.latitude, y.latitude, 5e-7) << i << " " << p;
            EXPECT_NEAR(x.longitude, y.longitude, 5e-7) << i << " " << p;
            EXPECT_EQ(x.value, y.value) << i << " " << p;
            EXPECT_EQ(x.size, y.size) << i << " " << p;
            EXPECT_EQ(x.extraSize, y.extraSize) << i << " " << p;
        }
    }
}
