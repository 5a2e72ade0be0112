#include "routedata/MapKml.h"

#include "platform/AltLetters.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "routedata/BusStopDescription.h"
#include "routedata/BusStopsDB.h"
#include "routedata/Route.h"

namespace tablo {

namespace {

std::string Tabs(int level) { return std::string(level > 0 ? static_cast<size_t>(level) : 0, '\t'); }

std::string Pair6(double longitude, double latitude) {
    return FormatReal(longitude, 6) + "," + FormatReal(latitude, 6) + ",0";
}

// A line from the point whose length, as the KML import measures it, is the radius: along the meridian,
// northwards unless that would pass the pole.
std::string RadiusLine(const TBusStopCoord& p, int radius, const char* name) {
    const double d = radius / kMetresPerDegreeLat;
    const double end = p.latitude + d < 90 ? p.latitude + d : p.latitude - d;
    return std::string("<Placemark><name>") + name + "</name><LineString><coordinates>" +
           Pair6(p.longitude, p.latitude) + " " + Pair6(p.longitude, end) + "</coordinates></LineString></Placemark>";
}

// The point fragments list their coordinates as one run "lon,lat,0,lon,lat,0…"; KML separates the
// tuples with blanks, and map programs other than Google Earth read them only so. Every number has its
// fixed decimals, so ",0," is only ever an altitude followed by the next tuple.
std::string KmlTuples(std::string text) {
    for (size_t at = 0; (at = text.find(",0,", at)) != std::string::npos; at += 2) text[at + 2] = ' ';
    return text;
}

// The coordinates of the zone's rectangle; empty for an unset point or a zone that cannot be made.
std::string ZoneTuples(const TBusStopCoord& p, bool extra) {
    if (!p.IsSet() || !ZoneFits(extra ? p.extraSize : p.size, p.longitude, p.latitude)) return {};
    return KmlTuples(p.KmlPolygon(extra));
}

// A zone placemark around the coordinates; drawOrder puts the polygon above the other one.
std::string ZonePlacemark(const std::string& tuples, const char* name, const char* style, bool drawOrder = false) {
    return std::string("<Placemark><name>") + name + "</name><styleUrl>#" + style +
           "</styleUrl><Polygon><tessellate>1</tessellate>" + (drawOrder ? "<gx:drawOrder>1</gx:drawOrder>" : "") +
           "<outerBoundaryIs><LinearRing><coordinates>" + tuples +
           "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>";
}

// The zone of the radius as a polygon; empty for a zone of no size or one that cannot be drawn.
std::string ZonePolygon(const TBusStopCoord& p, bool extra, const char* name, const char* style) {
    const std::string tuples = (extra ? p.extraSize : p.size) > 0 ? ZoneTuples(p, extra) : std::string();
    return tuples.empty() ? std::string() : ZonePlacemark(tuples, name, style);
}

// The styles of the zones and the direction arrows, one line each (tab-indented, end given).
std::string MapStyles(const char* end) {
    return std::string("\t<Style id=\"sn_ylw-inzone\"><LineStyle><color>a000ff00</color><width>3</width></LineStyle>"
                       "<PolyStyle><color>5000ff00</color></PolyStyle></Style>") +
           end +
           "\t<Style id=\"sn_ylw-outzone\"><LineStyle><color>a000ffff</color><width>3</width></LineStyle>"
           "<PolyStyle><color>5000ffff</color></PolyStyle></Style>" +
           end + "\t<Style id=\"course\"><LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>" + end;
}

// A stop of a route: its folder named by the stop, the chosen point's placemark, the two zones and the
// arrow. Without a chosen point the names and coordinates are empty.
std::string RouteStopKmlFolder(const TBusStop& stop, bool useAzimuth) {
    const TBusStopCoord* p = stop.ChosenPoint();
    const std::string name = p ? KmlText(stop.Name()) : std::string();
    const std::string at = p ? p->KmlCoordinates() : std::string();
    std::string out = "\t\t<Folder>\r\n\t\t\t<name>" + name + "</name>\r\n";
    out += "\t\t\t<Placemark><name>" + name + "</name><Point><coordinates>" + at +
           ",0</coordinates></Point></Placemark>\r\n";
    out += "\t\t\t" + ZonePlacemark(p ? ZoneTuples(*p, false) : "", "Зона остановки", "sn_ylw-inzone", true) + "\r\n";
    out += "\t\t\t" + ZonePlacemark(p ? ZoneTuples(*p, true) : "", "Зона приближения", "sn_ylw-outzone") + "\r\n";
    if (const std::string arrow = p ? p->KmlArrow(useAzimuth) : ""; !arrow.empty())
        out += "\t\t\t" + Cp1251ToUtf8(KmlTuples(arrow)) + "\r\n";
    return out + "\t\t</Folder>\r\n";
}

}  // namespace

std::string KmlText(std::string_view cp1251) {
    std::string out;
    for (const char32_t c : StopTextToUnicode(cp1251)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // XML has no way to write the other control characters: they become blanks.
            case '\t':
            case '\n':
            case '\r': out += static_cast<char>(c); break;
            default: AppendUtf8(out, c < 0x20 ? U' ' : c);
        }
    }
    return out;
}

std::string StopKmlFolder(const TBusStopDescription& stop, bool useAzimuth, int level) {
    const std::string t = Tabs(level), t1 = Tabs(level + 1), t2 = Tabs(level + 2);
    std::string out = t + "<Folder>\n" + t1 + "<name>" + KmlText(stop.Name.Get(0)) + "</name>\n";
    std::string arrows;
    for (int i = 0; i < kCoordCount; ++i) {
        const TBusStopCoord& p = stop.Point(i);
        if (!p.IsSet()) continue;
        const std::string name = KmlText(p.value.empty() ? Cp("Пункт №") + std::to_string(i + 1) : p.value);
        out += t1 + "<Folder>\n" + t2 + "<name>" + name + "</name>\n";
        out += t2 + "<Placemark><name>" + name + "</name><Point><coordinates>" + Pair6(p.longitude, p.latitude) +
               "</coordinates></Point></Placemark>\n";
        out += t2 + RadiusLine(p, p.size, "0") + "\n";
        out += t2 + RadiusLine(p, p.extraSize, "1") + "\n";
        for (const std::string& zone : {ZonePolygon(p, false, "Зона остановки", "sn_ylw-inzone"),
                                        ZonePolygon(p, true, "Зона приближения", "sn_ylw-outzone")})
            if (!zone.empty()) out += t2 + zone + "\n";
        out += t1 + "</Folder>\n";
        if (const std::string arrow = p.KmlArrow(useAzimuth); !arrow.empty())
            arrows += t1 + Cp1251ToUtf8(KmlTuples(arrow)) + "\n";
    }
    return out + arrows + t + "</Folder>\n";
}

std::string StopsKml(const TBusStopsDB& db, bool useAzimuth) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
                      "<Document>\n"
                      "\t<name>База данных остановок</name>\n" +
                      MapStyles("\n") +
                      "\t<Folder>\n"
                      "\t\t<name>Остановки</name>\n";
    for (const auto& stop : db.Items()) out += StopKmlFolder(*stop, useAzimuth, 2);
    return out + "\t</Folder>\n</Document>\n</kml>\n";
}

std::string RouteKml(const TRoute& route, bool useAzimuth) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                      "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\" "
                      "xmlns:kml=\"http://www.opengis.net/kml/2.2\" xmlns:atom=\"http://www.w3.org/2005/Atom\">\r\n"
                      "<Document>\r\n"
                      "\t<name>" +
                      KmlText(route.Number()) + "</name>\r\n";
    if (route.StopCount(0) > 0) {
        const TBusStopCoord* p = route.Stop(0, 0).ChosenPoint();
        const bool set = p && p->IsSet();
        out += "\t<LookAt><longitude>" + (set ? FormatRealGeneral(p->longitude, 15) : "") + "</longitude><latitude>" +
               (set ? FormatRealGeneral(p->latitude, 15) : "") + "</latitude><range>10000</range></LookAt>\r\n";
    }
    out += MapStyles("\r\n");
    for (int i = 0; i < kPassages; ++i) {
        out += "\t<Folder>\r\n\t\t<name>Рейс " + std::to_string(i + 1) + "</name>\r\n";
        const TPassage& passage = route.Passage(i);
        for (int k = 0; k < passage.Count(); ++k) out += RouteStopKmlFolder(passage.Stop(k), useAzimuth);
        out += "\t</Folder>\r\n";
    }
    return out + "</Document>\r\n</kml>\r\n";
}

}  // namespace tablo
