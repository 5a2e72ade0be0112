/*
 * Builds the outward forms of stop points and their zones. A TBusStopCoord keeps each coordinate
 * inside ±180/±90 or at the unset value, and every output form first asks IsSet. For an unset
 * point it falls back to NoZoneRecord, the placeholder text or an empty string. Zone records go
 * through TCoordZone: Box computes the rectangle, the constructor rejects one whose angles cannot
 * be stored, and Record packs the flags and four angles with PutAngle, so any of these steps may
 * throw TError. TCoordList holds eight points behind bounds-checked At and lenient Find-guarded
 * accessors, and Merge folds in another list without duplicates; ParseKmlPoint and SegmentLength
 * read coordinates back from KML text.
 */
#include "routedata/CoordsList.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace tablo {

namespace {

// Radius in metres at the equator; MetresPerDegreeLon lowers it by a term that grows with the
// latitude's magnitude.
constexpr double kEquatorialRadius = 6378000.0;
constexpr double kRadiusReduction = 21000.0;
// The direction arrow of KmlArrow reaches this fraction of the stop zone radius.
constexpr double kArrowFactor = 0.9;
const char kWrongCoordinates[] = "TBusStopCoord - wrong coordinates";

// Tolerant comparison, so any value within 0.1 arc-second of -1000 also counts as unset.
bool IsUnset(double v) { return std::fabs(v - kNoCoord) <= kCoordTolerance; }

// Only one wrap each way: a value past ±540 stays out of range, which AngleFits catches later.
double WrapLongitude(double lon) {
    if (lon > 180) lon -= 360;
    if (lon < -180) lon += 360;
    return lon;
}

// Whether an angle of a zone can be stored in a zone record: finite, within ±180° (which also keeps its
// scaled value inside a signed 32-bit integer).
bool AngleFits(double degrees) { return std::isfinite(degrees) && std::fabs(degrees) <= 180; }

// Angle in 1/65536 arc-minute, big-endian, rounded to the nearest (ties to even).
void PutAngle(TZoneRecord& rec, size_t offset, double degrees) {
    if (!AngleFits(degrees)) throw TError(kWrongCoordinates);
    // Example: 1° gives 60 × 65536 = 3932160, stored as bytes 00 3C 00 00; −1° gives −3932160,
    // stored as FF C4 00 00.
    const double scaled = std::nearbyint(degrees * 60.0 * 65536.0);
    // The cast goes through int32_t first so that negative angles keep their two's-complement bit
    // pattern; 180° scales to 707788800, well inside int32.
    const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(scaled));
    rec[offset] = static_cast<uint8_t>(v >> 24);
    rec[offset + 1] = static_cast<uint8_t>(v >> 16);
    rec[offset + 2] = static_cast<uint8_t>(v >> 8);
    rec[offset + 3] = static_cast<uint8_t>(v);
}

// A negative level gives no tabs instead of a huge size_t length.
std::string Tabs(int level) { return std::string(level > 0 ? static_cast<size_t>(level) : 0, '\t'); }

std::string F6(double v) { return FormatReal(v, 6); }
std::string F5(double v) { return FormatReal(v, 5); }

}  // namespace

// Example: at latitude 0 the radius is 6378000 and the cosine 1, giving about 111317 m per degree.
// Near the poles the cosine approaches 0, so dividing by this value in Box and KmlArrow yields
// huge widths.
double MetresPerDegreeLon(double latitude) {
    const double phi = latitude * std::numbers::pi / 180.0;
    const double r = kEquatorialRadius + (-kRadiusReduction * std::fabs(phi) / 180.0);
    return std::cos(phi) * std::numbers::pi / 180.0 * r;
}

TZoneRecord NoZoneRecord() {
    TZoneRecord rec;
    rec.fill(0xFF);
    return rec;
}

std::string PlaceholderZoneText(int level) {
    const std::string t = Tabs(level), t1 = Tabs(level + 1);
    return t + "<zone shape=rectangle>\r\n" + t1 + "<point lat=0 lon=0 />\r\n" + t1 + "<point lat=0 lon=0 />\r\n" + t1 +
           "<radius>50</radius>\r\n" + t + "</zone>\r\n";
}

// ---- TCoordZone ----

TCoordZone TCoordZone::Box(double radius, double longitude, double latitude) {
    TCoordZone z;
    // Half-widths in degrees. Latitude uses the fixed metres per degree, longitude the value at
    // the centre's latitude. Example: radius 50 at latitude 0 and longitude 179.9995 gives dLon ≈
    // 0.000449, so lonMax ≈ 180.00005 wraps to −179.99995 while lonMin stays positive.
    const double dLat = radius / kMetresPerDegreeLat;
    z.latMin = latitude - dLat;
    z.latMax = latitude + dLat;
    const double dLon = radius / MetresPerDegreeLon(latitude);
    z.lonMin = WrapLongitude(longitude - dLon);
    z.lonMax = WrapLongitude(longitude + dLon);
    return z;
}

// One wrap brings any box of a sensible radius back into range; a box wider than a whole turn (a huge
// radius, or a point next to a pole) has no meaningful zone.
bool TCoordZone::LongitudesFit() const { return AngleFits(lonMin) && AngleFits(lonMax); }

TCoordZone::TCoordZone(double radius, double longitude, double latitude, int azimuth_)
    : TCoordZone(Box(radius, longitude, latitude)) {
    azimuth = azimuth_;
    if (!LongitudesFit() || !std::isfinite(latMin) || !std::isfinite(latMax)) throw TError(kWrongCoordinates);
    // Opposite signs mean the box crosses 0° or, after a wrap, 180°. A box edge lying exactly on 0
    // gives a zero product and is not flagged.
    wraps = lonMin * lonMax < 0;
}

bool ZoneFits(double radius, double longitude, double latitude) {
    // Nearly every point needs no cosine: a zone of up to 1000 km around a point within ±80° of latitude
    // keeps its latitudes within ±89°, and its longitudes within 52° of the point's, which one wrap
    // brings back within ±180°.
    if (std::fabs(radius) <= 1e6 && std::fabs(latitude) <= 80 && std::fabs(longitude) <= 180) return true;
    // Outside the fast path, the box is built and given the same tests as the constructor and
    // PutAngle, so a true result means constructing and recording the zone will not throw.
    const TCoordZone z = TCoordZone::Box(radius, longitude, latitude);
    return z.LongitudesFit() && AngleFits(z.latMin) && AngleFits(z.latMax);
}

TZoneRecord TCoordZone::Record(bool useAzimuth) const {
    // Zero-initialised so that flag bits not set below stay clear.
    TZoneRecord rec{};
    uint8_t flags = wraps ? 1 : 0;
    // Bit 0 holds wraps, and the azimuth goes in the bits above as (azimuth / 3 + 1) × 2. For
    // example, 90 gives 62 and 360 gives 242, so the byte never overflows and a usable azimuth
    // never adds 0.
    if (useAzimuth && azimuth >= 1 && azimuth <= 360) flags |= static_cast<uint8_t>((azimuth / 3 + 1) * 2);
    rec[0] = flags;
    // Latitudes are not clamped (a box may reach a little past a pole); longitudes must have come back
    // into range with their one wrap.
    PutAngle(rec, 1, latMin);
    PutAngle(rec, 5, latMax);
    PutAngle(rec, 9, lonMin);
    PutAngle(rec, 13, lonMax);
    return rec;
}

std::string TCoordZone::KmlPolygon() const {
    // Corners run counter-clockwise from the south-west one, and the first is repeated to close
    // the ring.
    auto pair = [](double lon, double lat) { return F6(lon) + "," + F6(lat) + ",0"; };
    return pair(lonMin, latMin) + "," + pair(lonMax, latMin) + "," + pair(lonMax, latMax) + "," + pair(lonMin, latMax) +
           "," + pair(lonMin, latMin);
}

// ---- TBusStopCoord ----

TBusStopCoord::TBusStopCoord(double lon, double lat) {
    // The comparison is exact, and only both coordinates at -1000 leave the point unset; a single
    // -1000 falls into the range check and throws. The bounds are exclusive, so 180 and 90 are
    // rejected too.
    if (lon == kNoCoord && lat == kNoCoord) return;
    if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lon) >= 180 || std::fabs(lat) >= 90)
        throw TError(kWrongCoordinates);
    longitude = lon;
    latitude = lat;
}

void TBusStopCoord::SetLongitude(double lon) {
    longitude = std::isfinite(lon) && std::fabs(lon) < 180 ? lon : kNoCoord;
}

void TBusStopCoord::SetLatitude(double lat) { latitude = std::isfinite(lat) && std::fabs(lat) < 90 ? lat : kNoCoord; }

bool TBusStopCoord::IsSet() const {
    // The isfinite checks reject NaN, which IsUnset alone would let through because any comparison
    // with NaN is false.
    return !IsUnset(longitude) && !IsUnset(latitude) && std::isfinite(longitude) && std::isfinite(latitude);
}

void TBusStopCoord::Clear() {
    longitude = kNoCoord;
    latitude = kNoCoord;
    value.clear();
    // After this reset, a point set again starts with a 50 m stop zone and no approach zone.
    size = kDefaultZoneSize;
    extraSize = 0;
}

int TBusStopCoord::UsableAzimuth() const { return azimuth >= 1 && azimuth <= 360 ? azimuth : 0; }

TZoneRecord TBusStopCoord::ZoneRecord(bool extra, bool useAzimuth) const {
    // For a set point, the TCoordZone constructor or Record can still throw when the radius makes
    // the box too wide; ZoneFits answers that question beforehand.
    if (!IsSet()) return NoZoneRecord();
    return TCoordZone(extra ? extraSize : size, longitude, latitude, UsableAzimuth()).Record(useAzimuth);
}

std::string TBusStopCoord::KmlPolygon(bool extra) const {
    if (!IsSet()) return {};
    return TCoordZone(extra ? extraSize : size, longitude, latitude).KmlPolygon();
}

std::string TBusStopCoord::KmlArrow(bool useAzimuth) const {
    if (!IsSet() || !useAzimuth || UsableAzimuth() == 0) return {};
    // Azimuth is measured clockwise from north, so the sine moves the end east and the cosine
    // north, each scaled from metres to degrees at the point's latitude. Example: azimuth 90 with
    // size 50 puts the end about 45 m due east.
    const double a = azimuth * std::numbers::pi / 180.0;
    const double dx = size / MetresPerDegreeLon(latitude) * kArrowFactor;
    const double dy = size / kMetresPerDegreeLat * kArrowFactor;
    const double endLon = std::sin(a) * dx + longitude;
    const double endLat = std::cos(a) * dy + latitude;
    return Cp("<Placemark><name>Направление</name><styleUrl>#course</styleUrl><LineString><coordinates>") +
           F5(longitude) + "," + F5(latitude) + ",0," + F5(endLon) + "," + F5(endLat) +
           ",0</coordinates></LineString></Placemark>";
}

std::string TBusStopCoord::KmlCoordinates() const {
    if (!IsSet()) return {};
    return F6(longitude) + "," + F6(latitude);
}

std::string TBusStopCoord::CircleZoneText(int level) const {
    if (!IsSet()) return PlaceholderZoneText(level);
    const std::string t = Tabs(level), t1 = Tabs(level + 1);
    // Latitude comes before longitude in this format, the reverse of the KML texts.
    return t + "<zone shape=circle>\r\n" + t1 + "<point lat=" + F5(latitude) + " lon=" + F5(longitude) + " />\r\n" +
           t1 + "<radius>" + std::to_string(size) + "</radius>\r\n" + t + "</zone>\r\n";
}

// ---- TCoordList ----

TBusStopCoord& TCoordList::At(int index) {
    if (index < 0 || index >= kCoordCount) throw TError("TCoordList - Pos>=Total");
    return points_[index];
}

const TBusStopCoord& TCoordList::At(int index) const {
    if (index < 0 || index >= kCoordCount) throw TError("TCoordList - Pos>=Total");
    return points_[index];
}

const TBusStopCoord* TCoordList::Find(int index) const {
    return index >= 0 && index < kCoordCount ? &points_[index] : nullptr;
}

double TCoordList::Longitude(int i) const { return Find(i) ? points_[i].longitude : 0; }
double TCoordList::Latitude(int i) const { return Find(i) ? points_[i].latitude : 0; }
std::string TCoordList::Value(int i) const { return Find(i) ? points_[i].value : std::string(); }
int TCoordList::Size(int i) const { return Find(i) ? points_[i].size : 0; }
int TCoordList::ExtraSize(int i) const { return Find(i) ? points_[i].extraSize : 0; }
int TCoordList::Azimuth(int i) const { return Find(i) ? points_[i].azimuth : 0; }

// Find serves only as the bounds check here; the writers then index points_ directly, because Find
// hands out a const pointer.
void TCoordList::SetLongitude(int i, double v) {
    if (Find(i)) points_[i].SetLongitude(v);
}
void TCoordList::SetLatitude(int i, double v) {
    if (Find(i)) points_[i].SetLatitude(v);
}
void TCoordList::SetValue(int i, std::string v) {
    if (Find(i)) points_[i].value = std::move(v);
}
void TCoordList::SetSize(int i, int v) {
    if (Find(i)) points_[i].size = v;
}
void TCoordList::SetExtraSize(int i, int v) {
    if (Find(i)) points_[i].extraSize = v;
}
void TCoordList::SetAzimuth(int i, int v) {
    if (Find(i)) points_[i].azimuth = v;
}
void TCoordList::ClearPoint(int i) {
    if (Find(i)) points_[i].Clear();
}
void TCoordList::CopyPoint(int i, const TBusStopCoord& from) {
    if (Find(i)) points_[i] = from;
}

TZoneRecord TCoordList::ZoneRecord(int i, bool useAzimuth) const {
    return Find(i) ? points_[i].ZoneRecord(false, useAzimuth) : NoZoneRecord();
}
TZoneRecord TCoordList::ExtraZoneRecord(int i, bool useAzimuth) const {
    return Find(i) ? points_[i].ZoneRecord(true, useAzimuth) : NoZoneRecord();
}
std::string TCoordList::KmlPolygon(int i) const { return Find(i) ? points_[i].KmlPolygon(false) : std::string(); }
std::string TCoordList::KmlExtraPolygon(int i) const { return Find(i) ? points_[i].KmlPolygon(true) : std::string(); }
std::string TCoordList::KmlArrow(int i, bool useAzimuth) const {
    return Find(i) ? points_[i].KmlArrow(useAzimuth) : std::string();
}
std::string TCoordList::CircleZoneText(int i, int level) const {
    return Find(i) ? points_[i].CircleZoneText(level) : PlaceholderZoneText(level);
}

void TCoordList::Assign(const TCoordList* other) {
    if (other)
        points_ = other->points_;
    else
        ClearAll();
}

void TCoordList::ClearAll() {
    for (auto& p : points_) p.Clear();
}

void TCoordList::Merge(const TCoordList& other) {
    // Returns the index of the first unset point at or after from, or kCoordCount when none is
    // left.
    auto nextFree = [this](int from) {
        for (int i = from; i < kCoordCount; ++i)
            if (!points_[i].IsSet()) return i;
        return kCoordCount;
    };
    int slot = nextFree(0);
    for (const TBusStopCoord& src : other.points_) {
        // With no free slot left, the remaining source points are dropped.
        if (slot >= kCoordCount) break;
        if (!src.IsSet()) continue;
        // Each source point is compared with every current point, including ones copied earlier in
        // this loop, so duplicates within other are copied once. Example: with points 0 and 2 set,
        // three new points land in 1, 3 and 4.
        bool present = false;
        for (const TBusStopCoord& dst : points_)
            if (dst.IsSet() && std::fabs(dst.longitude - src.longitude) <= kCoordTolerance &&
                std::fabs(dst.latitude - src.latitude) <= kCoordTolerance) {
                present = true;
                break;
            }
        if (present) continue;
        points_[slot] = src;
        slot = nextFree(slot + 1);
    }
}

int TCoordList::SetCount() const {
    int n = 0;
    for (const auto& p : points_) n += p.IsSet() ? 1 : 0;
    return n;
}

std::optional<TLonLat> ParseKmlPoint(std::string_view text) {
    // Longitude is the text before the first comma, and latitude the text up to the second comma
    // or the end, so a missing altitude is accepted. Example: "37.6,55.7,0" gives 37.6 and 55.7.
    const size_t c1 = text.find(',');
    if (c1 == std::string_view::npos) return std::nullopt;
    const size_t c2 = text.find(',', c1 + 1);
    const auto lon = ParseReal(text.substr(0, c1));
    const auto lat =
        ParseReal(text.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1));
    if (!lon || !lat) return std::nullopt;
    return TLonLat{*lon, *lat};
}

int SegmentLength(std::string_view coordinates) {
    // The first two triples: runs of bytes from '!' up, between bytes below it.
    std::string_view triples[2];
    size_t count = 0;
    // The loop stops after two triples, so anything after the second is never looked at.
    for (size_t i = 0; count < 2;) {
        while (i < coordinates.size() && static_cast<unsigned char>(coordinates[i]) < '!') ++i;
        // Only blanks remain, which means fewer than two triples were found.
        if (i == coordinates.size()) break;
        const size_t start = i;
        while (i < coordinates.size() && static_cast<unsigned char>(coordinates[i]) >= '!') ++i;
        triples[count++] = coordinates.substr(start, i - start);
    }
    // Fewer than two triples, or one that cannot be read, leads to the TError below.
    const std::optional<TLonLat> a = count == 2 ? ParseKmlPoint(triples[0]) : std::nullopt;
    const std::optional<TLonLat> b = count == 2 ? ParseKmlPoint(triples[1]) : std::nullopt;
    // Only the first point's latitude is checked, since MetresPerDegreeLon is evaluated there.
    if (!a || !b || std::fabs(a->latitude) >= 90)
        throw TError("Неверные координаты отрезка: \"" + Cp1251ToUtf8(coordinates.substr(0, 200)) + "\"");
    // Both extents are measured at the first point's latitude, and the larger one wins. Example:
    // (37.0, 55.0) to (37.001, 55.0) gives dx ≈ 0.001 × 63848 ≈ 63.8 m and dy 0, so the result is
    // 64.
    const double dx = std::fabs(a->longitude - b->longitude) * MetresPerDegreeLon(a->latitude);
    const double dy = std::fabs(a->latitude - b->latitude) * kMetresPerDegreeLat;
    const double len = std::nearbyint(std::max(dx, dy));
    // This check comes before the cast, whose result would be undefined for a value past the int
    // range.
    if (len > std::numeric_limits<int>::max()) throw TError("Неверные координаты отрезка: слишком длинный отрезок");
    return static_cast<int>(len);
}

}  // namespace tablo
