#pragma once
// Map files of the program's own data, for checking stops and routes on any map: KML 2.2, UTF-8, every
// name escaped and the Alt-marked letters (0x95 + key) written as the letters they stand for.
//
// A stop is a folder named by the stop holding one folder per set point (named by the point's
// description, else "Пункт №n"): the point's placemark, a line placemark named "0" whose length is the
// stop zone radius and one named "1" for the approach zone (so the KML import reads the radii back),
// and the two zones as polygons (a zone of radius 0 has none). Points without coordinates are left out. The direction
// arrow, where the point has an azimuth, sits in the stop's folder beside the point folders, where the import does not
// take it for a radius.
#include <string>
#include <string_view>

namespace tablo {

class TBusStopDescription;
class TBusStopsDB;
class TRoute;

// Windows-1251 text (with Alt-marked letters) as UTF-8 escaped for XML text and attribute values
// (& < > " as entities; the control characters XML cannot hold, other than tab and line ends, as blanks).
std::string KmlText(std::string_view cp1251);

// The stop's folder element (indented by level tabs, lines ending in "\n").
std::string StopKmlFolder(const TBusStopDescription& stop, bool useAzimuth, int level);

// The whole document: kml → Document (name, the styles of zones and arrows) → Folder "Остановки" → one
// stop folder per stop of the database in its order. useAzimuth: whether direction arrows are drawn
// (the device profile's UseAzimuth).
std::string StopsKml(const TBusStopsDB& db, bool useAzimuth);

// The route's map document, lines ending in CR LF: kml (with the gx, kml and atom prefixes) → Document
// named by the route number, a LookAt of the first stop's chosen point (empty numbers when it has none;
// none without a stop), the styles, and a folder "Рейс 1" / "Рейс 2" per passage with a folder per stop:
// the stop's name, the chosen point's placemark, the "Зона остановки" and "Зона приближения" polygons and
// the direction arrow. A stop without a chosen point gets a folder of empty names and coordinates.
std::string RouteKml(const TRoute& route, bool useAzimuth);

}  // namespace tablo
