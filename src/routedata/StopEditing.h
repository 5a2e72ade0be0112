#pragma once
// The editing logic of the stop editor and the stop database window that needs no window: the text of a
// stop point's coordinates and its read-outs, the direction picture's azimuth, and stops and points taken
// from a map application's clipboard text (KML, or the plain "latitude, longitude" form).
#include <optional>
#include <string>
#include <string_view>

#include "routedata/BusStopDescription.h"

namespace tablo {

class TBusStopsDB;

// ---- "Широта, долгота:" ----

// The coordinate field of a point: latitude "," longitude, each in its shortest form of up to 15
// significant digits with "." (as the stop database writes them); empty for a point without coordinates.
std::string CoordText(const TBusStopCoord& point);

// What the coordinate field's text says.
struct TCoordInput {
    enum class TState {
        Ok,         // both numbers read (out-of-range values still make the point unset, as its setters do)
        Empty,      // nothing but blanks
        NoComma,    // no "," between the latitude and the longitude
        BadNumber,  // a part that is not a number with "." as decimal separator
    };
    TState state = TState::Empty;
    double latitude = kNoCoord;
    double longitude = kNoCoord;
};
// The part before the first "," is the latitude, the rest the longitude; blanks around each number are
// ignored; "." is the only decimal separator ("59,9,30,5" is refused as a bad number).
TCoordInput ParseCoordText(std::string_view text);

// Applies the field's text to the point as the editor does: Ok stores both coordinates; anything else
// unsets both, and a bad number also resets the point's radii and azimuth (stop zone 50, approach 0,
// azimuth 0).
void ApplyCoordText(TBusStopCoord& point, std::string_view text);

// The read-outs "Широта: 59°56'15.00" с.ш." and "Долгота: 30°30'0.00" в.д." (Windows-1251 text; the
// degree sign is byte 0xB0); "Широта: -" and "Долгота: -" unless both coordinates are set. Seconds are
// rounded to two decimals before they carry into minutes and degrees, so "60.00" never shows.
std::string LatitudeReadout(const TBusStopCoord& point);
std::string LongitudeReadout(const TBusStopCoord& point);

// ---- The direction picture (35 × 35 pixels, centre (17, 17), north up, clockwise) ----

constexpr int kAzimuthPictureSize = 35;
constexpr int kAzimuthPictureCentre = 17;

// The azimuth a click at (x, y) of the picture sets: the compass bearing from the centre rounded to whole
// degrees, 1..360 (straight up gives 1, to the right 90); none for a click on the centre itself.
std::optional<int> AzimuthOfClick(int x, int y);
// The end point of the direction line of an azimuth (the line starts at the centre); none for 0 (and
// for any value outside 1..360, which the forms take for none too).
struct TPicturePoint {
    int x = 0;
    int y = 0;
};
std::optional<TPicturePoint> AzimuthLineEnd(int azimuth);

// ---- Map text from the clipboard ----

// A placemark taken from the clipboard: the point's description and its coordinates.
struct TMapPlacemark {
    std::string name;  // Windows-1251; may be empty
    double latitude = kNoCoord;
    double longitude = kNoCoord;
};
// "Вставить координаты из Google Earth": the clipboard's text (UTF-8) as KML holding a placemark with a
// point (the first "Placemark" with "Point" → "coordinates" anywhere in the document: longitude,
// latitude[, altitude]), or as the plain form "latitude, longitude". Anything else, and coordinates
// outside ±90/±180, raise TError with a message for the user and nothing is to be changed.
TMapPlacemark ParseMapPlacemark(std::string_view utf8);

// "Вставить остановку из Google Earth": reads a whole stop (kml → Document → the first Folder, a stop
// folder as the KML import reads it) into work, or, when the document has no folder, the first
// placemark's point into work's point pointIndex (any text ParseMapPlacemark takes, the plain
// "latitude, longitude" form too). Raises TError (nothing changed) for any other text, a stop folder
// that cannot be read, and a pointIndex outside 0..7.
void ReadMapStop(std::string_view utf8, TBusStopDescription& work, int pointIndex);

// "Импортировать из Google Earth" of the stop database window: every stop folder of the clipboard's KML
// (kml → Document → Folder → Folder …) imported into the database; returns how many. Raises TError
// (the database unchanged) for text that is not such KML.
int ImportMapStops(TBusStopsDB& db, std::string_view utf8);

// ---- Beyond the map application ----

// A link that shows the point on a public map in the desktop's browser (OpenStreetMap, a marker at the
// point); empty for a point without coordinates.
std::string MapLink(const TBusStopCoord& point);

}  // namespace tablo
