// The map file of the stop database: escaped names, the stop folder's text, and the KML import reading
// the file back.
#include <cmath>

#include <gtest/gtest.h>

#include "core/Xml.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"
#include "routedata/MapKml.h"
#include "routedata/Route.h"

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

// A route of two stops, the second without a chosen point: the whole document worked out by hand. The
// point sits on the equator, 100 m around it are 0.000898 degree of longitude and 0.000899 of latitude;
// the arrow points east, 0.9 of the radius long.
TEST(MapKml, RouteDocument) {
    TRoute route;
    route.SetNumber("7&");
    auto a = std::make_shared<TBusStopDescription>();
    a->SetName(0, "\x95R" + Cp("ала <1>"));
    a->Point(0) = Point(0, 10, "к вокзалу", 100, 0, 90);
    auto b = std::make_shared<TBusStopDescription>();
    b->SetName(0, Cp("Вокзал"));
    b->Point(0) = Point(1, 11, "", 100, 0, 0);  // no description: cannot be chosen
    route.InsertStop(0, 0, std::make_unique<TBusStop>(a));
    route.InsertStop(0, 1, std::make_unique<TBusStop>(b));
    route.ChoosePoint(0, 0, 0);
    route.ChoosePoint(0, 1, 0);

    const std::string zone = "<Placemark><name>Зона остановки</name><styleUrl>#sn_ylw-inzone</styleUrl><Polygon>"
                             "<tessellate>1</tessellate><gx:drawOrder>1</gx:drawOrder><outerBoundaryIs><LinearRing>"
                             "<coordinates>";
    const std::string extra = "<Placemark><name>Зона приближения</name><styleUrl>#sn_ylw-outzone</styleUrl><Polygon>"
                              "<tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>";
    const std::string end = "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>\r\n";
    const std::string styles =
        "\t<Style id=\"sn_ylw-inzone\"><LineStyle><color>a000ff00</color><width>3</width></LineStyle>"
        "<PolyStyle><color>5000ff00</color></PolyStyle></Style>\r\n"
        "\t<Style id=\"sn_ylw-outzone\"><LineStyle><color>a000ffff</color><width>3</width></LineStyle>"
        "<PolyStyle><color>5000ffff</color></PolyStyle></Style>\r\n"
        "\t<Style id=\"course\"><LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>\r\n";
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
        "xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:atom=\"http://www.w3.org/2005/Atom\">\r\n"
        "<Document>\r\n"
        "\t<name>7&amp;</name>\r\n";
    EXPECT_EQ(RouteKml(route, true),
              head + "\t<LookAt><longitude>10</longitude><latitude>0</latitude><range>10000</range></LookAt>\r\n" +
                  styles +
                  "\t<Folder>\r\n"
                  "\t\t<name>Рейс 1</name>\r\n"
                  "\t\t<Folder>\r\n"
                  "\t\t\t<name>Ҡала &lt;1&gt;</name>\r\n"
                  "\t\t\t<Placemark><name>Ҡала &lt;1&gt;</name><Point><coordinates>10.000000,0.000000,0</coordinates>"
                  "</Point></Placemark>\r\n"
                  "\t\t\t" +
                  zone +
                  "9.999102,-0.000899,0 10.000898,-0.000899,0 10.000898,0.000899,0 9.999102,0.000899,0 "
                  "9.999102,-0.000899,0" +
                  end + "\t\t\t" + extra +
                  "10.000000,0.000000,0 10.000000,0.000000,0 10.000000,0.000000,0 10.000000,0.000000,0 "
                  "10.000000,0.000000,0" +
                  end +
                  "\t\t\t<Placemark><name>Направление</name><styleUrl>#course</styleUrl><LineString><coordinates>"
                  "10.00000,0.00000,0 10.00081,0.00000,0</coordinates></LineString></Placemark>\r\n"
                  "\t\t</Folder>\r\n"
                  "\t\t<Folder>\r\n"
                  "\t\t\t<name></name>\r\n"
                  "\t\t\t<Placemark><name></name><Point><coordinates>,0</coordinates></Point></Placemark>\r\n"
                  "\t\t\t" +
                  zone + end + "\t\t\t" + extra + end +
                  "\t\t</Folder>\r\n"
                  "\t</Folder>\r\n"
                  "\t<Folder>\r\n"
                  "\t\t<name>Рейс 2</name>\r\n"
                  "\t</Folder>\r\n"
                  "</Document>\r\n"
                  "</kml>\r\n");

    // The first stop without a point: empty numbers to look at; no stop: nothing to look at. Without
    // azimuths there is no arrow.
    route.ReversePassage(0);
    const std::string look = RouteKml(route, false);
    EXPECT_NE(look.find("\t<LookAt><longitude></longitude><latitude></latitude><range>10000</range></LookAt>\r\n"),
              std::string::npos);
    EXPECT_EQ(look.find("Направление"), std::string::npos);
    EXPECT_NO_THROW(TXmlDocument::ParseUtf8(look));
    route.ClearPassage(0);
    EXPECT_EQ(RouteKml(route, true).find("LookAt"), std::string::npos);
}
