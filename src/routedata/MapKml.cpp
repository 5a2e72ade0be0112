#include "routedata/MapKml.h"

#include "platform/AltLetters.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "routedata/BusStopDescription.h"
#include "routedata/BusStopsDB.h"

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

// The zone of the radius as a polygon; empty for a zone of no size or one that cannot be drawn.
std::string ZonePolygon(const TBusStopCoord& p, bool extra, const char* name, const char* style) {
    const int radius = extra ? p.extraSize : p.size;
    if (radius <= 0 || !ZoneFits(radius, p.longitude, p.latitude)) return {};
    return std::string("<Placemark><name>") + name + "</name><styleUrl>#" + style +
           "</styleUrl><Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>" +
           KmlTuples(p.KmlPolygon(extra)) + "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>";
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
                      "\t<name>База данных остановок</name>\n"
                      "\t<Style id=\"sn_ylw-inzone\"><LineStyle><color>a000ff00</color><width>3</width></LineStyle>"
                      "<PolyStyle><color>5000ff00</color></PolyStyle></Style>\n"
                      "\t<Style id=\"sn_ylw-outzone\"><LineStyle><color>a000ffff</color><width>3</width></LineStyle>"
                      "<PolyStyle><color>5000ffff</color></PolyStyle></Style>\n"
                      "\t<Style id=\"course\"><LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>\n"
                      "\t<Folder>\n"
                      "\t\t<name>Остановки</name>\n";
    for (const auto& stop : db.Items()) out += StopKmlFolder(*stop, useAzimuth, 2);
    return out + "\t</Folder>\n</Document>\n</kml>\n";
}

}  // namespace tablo
