#pragma once
// Stop points, the fixed list of eight points of a stop, the rectangular zone around a point, and the
// forms in which a point or zone leaves the program: the 17-byte zone record of the controller, the
// circle zone text of the event lists and the KML fragments of the map export.
//
// A point whose longitude or latitude is unset (-1000) is no point everywhere: its zone record is 17
// bytes of 0xFF, its circle zone text the rectangle placeholder, its map texts empty.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tablo {

constexpr double kNoCoord = -1000.0;                // "not set"
constexpr double kMetresPerDegreeLat = 111194.928;  // metres per degree of latitude
constexpr double kCoordTolerance = 1.0 / 36000.0;   // 0.1 arc-second, for comparing points
constexpr int kCoordCount = 8;                      // points per stop
constexpr int kDefaultZoneSize = 50;                // stop zone radius of a cleared point

// Metres per degree of longitude at a latitude in degrees.
double MetresPerDegreeLon(double latitude);

// The 17-byte zone record: flags, then latMin, latMax, lonMin, lonMax as signed 32-bit big-endian
// integers in 1/65536 arc-minute.
using TZoneRecord = std::array<uint8_t, 17>;
// 17 bytes of 0xFF: the record of a stop without a usable point.
TZoneRecord NoZoneRecord();
// The rectangle placeholder written instead of a circle zone when there is no point (five lines).
std::string PlaceholderZoneText(int level);

// The box of radius metres around a point.
struct TCoordZone {
    double lonMax = 0;
    double lonMin = 0;
    bool wraps = false;  // the box straddles the 0° or the 180° meridian
    double latMax = 0;
    double latMin = 0;
    int azimuth = 0;

    TCoordZone() = default;
    // Raises TError "TBusStopCoord - wrong coordinates" when a longitude of the box still lies outside
    // ±180° after one wrap (a box wider than a whole turn).
    TCoordZone(double radius, double longitude, double latitude, int azimuth = 0);

    TZoneRecord Record(bool useAzimuth) const;
    // Closed rectangle "lon,lat,0,…" with six decimals.
    std::string KmlPolygon() const;

    // The box's four angles without any check (wraps and azimuth left 0).
    static TCoordZone Box(double radius, double longitude, double latitude);
    // Whether both longitudes came back within ±180° with their one wrap.
    bool LongitudesFit() const;
};

// Whether the zone of radius metres around a point can be made and written as a zone record: the rule
// by which TCoordZone and Record raise "TBusStopCoord - wrong coordinates" (its longitudes within ±180°
// after one wrap, its latitudes within ±180°). The stop database's load reports the points that break it.
bool ZoneFits(double radius, double longitude, double latitude);

class TBusStopCoord {
public:
    double longitude = kNoCoord;
    double latitude = kNoCoord;
    std::string value;  // description of the point; routes use only points with one
    int extraSize = 0;  // approach zone radius, metres
    int size = 0;       // stop zone radius, metres
    int azimuth = 0;    // direction of travel 1..360; 0 none

    TBusStopCoord() = default;
    // Rejects coordinates outside ±180/±90 with "TBusStopCoord - wrong coordinates" unless both are -1000.
    TBusStopCoord(double lon, double lat);

    // Out-of-range values (|lon| >= 180, |lat| >= 90, not finite) make the coordinate unset.
    void SetLongitude(double lon);
    void SetLatitude(double lat);
    bool IsSet() const;  // both longitude and latitude set
    // Longitude and latitude unset, value empty, size 50, extraSize 0; the azimuth stays.
    void Clear();
    // Azimuth as the forms use it: outside 1..360 counts as 0.
    int UsableAzimuth() const;

    // Zone record of radius size (extra: extraSize); NoZoneRecord() for an unset point.
    TZoneRecord ZoneRecord(bool extra, bool useAzimuth) const;
    // KML rectangle of radius size (extra: extraSize); empty for an unset point.
    std::string KmlPolygon(bool extra) const;
    // KML direction arrow placemark; empty without an azimuth, with useAzimuth off, or unset point.
    std::string KmlArrow(bool useAzimuth) const;
    // "lon,lat" with six decimals; empty for an unset point.
    std::string KmlCoordinates() const;
    // Circle zone of radius size at indentation level (tabs), CR LF line ends; the placeholder when unset.
    std::string CircleZoneText(int level) const;

    friend bool operator==(const TBusStopCoord&, const TBusStopCoord&) = default;
};

// Exactly eight points.
class TCoordList {
public:
    static constexpr int Count() { return kCoordCount; }

    // Raises TError "TCoordList - Pos>=Total" for an index outside 0..7.
    TBusStopCoord& At(int index);
    const TBusStopCoord& At(int index) const;
    // nullptr for an index outside 0..7.
    const TBusStopCoord* Find(int index) const;

    // Lenient accessors: an index outside 0..7 reads 0 / empty and writes nothing.
    double Longitude(int i) const;
    double Latitude(int i) const;
    std::string Value(int i) const;
    int Size(int i) const;
    int ExtraSize(int i) const;
    int Azimuth(int i) const;
    void SetLongitude(int i, double v);
    void SetLatitude(int i, double v);
    void SetValue(int i, std::string v);
    void SetSize(int i, int v);
    void SetExtraSize(int i, int v);
    void SetAzimuth(int i, int v);
    void ClearPoint(int i);
    void CopyPoint(int i, const TBusStopCoord& from);

    TZoneRecord ZoneRecord(int i, bool useAzimuth) const;       // radius size
    TZoneRecord ExtraZoneRecord(int i, bool useAzimuth) const;  // radius extraSize
    std::string KmlPolygon(int i) const;
    std::string KmlExtraPolygon(int i) const;
    std::string KmlArrow(int i, bool useAzimuth) const;
    std::string CircleZoneText(int i, int level) const;

    // Point-by-point copy; nullptr clears every point.
    void Assign(const TCoordList* other);
    // Clears every point (TBusStopCoord::Clear).
    void ClearAll();
    // Copies the other's set points that are not already here (within 0.1 arc-second) into the next
    // unset points of this list, while there is room.
    void Merge(const TCoordList& other);
    // Number of set points.
    int SetCount() const;

    friend bool operator==(const TCoordList&, const TCoordList&) = default;

private:
    std::array<TBusStopCoord, kCoordCount> points_;
};

// The longitude and latitude of a KML point text "lon,lat[,alt]" (numbers with ".", blanks around them
// allowed; nothing after the altitude is looked at); none when the two numbers cannot be read.
struct TLonLat {
    double longitude = kNoCoord;
    double latitude = kNoCoord;
};
std::optional<TLonLat> ParseKmlPoint(std::string_view text);

// Length in metres of a KML LineString "lon1,lat1,alt1 lon2,lat2,alt2": the larger of the longitude
// and the latitude extent, rounded to the nearest metre. Raises TError when the text is not two triples.
int SegmentLength(std::string_view coordinates);

}  // namespace tablo
