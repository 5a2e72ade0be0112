/*
 * Converts stop coordinates to and from the editor's field text and the degree read-outs, maps
 * clicks on the direction picture to azimuths and back, and reads stops or points from clipboard
 * text. Clipboard text is first tried as KML through ParseKml. ParseMapPlacemark falls back to the
 * plain "latitude,longitude" form, ReadMapStop prefers a whole stop folder and otherwise takes one
 * placemark, and ImportMapStops passes the KML root to the database. ParseMapPlacemark and
 * ReadMapStop check the text fully before they change anything, and raise TError with a message
 * for the user.
 */
#include "routedata/StopEditing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/Xml.h"
#include "platform/AltLetters.h"
#include "platform/Error.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"

namespace tablo {

namespace {

const char kNoPlacemark[] = "В буфере обмена нет метки с координатами (KML) или пары «широта, долгота».";
const char kNotKml[] = "Текст в буфере обмена не является документом KML.";

// The read-out of one coordinate: degrees, minutes and seconds of its absolute value with the seconds
// rounded to hundredths first, so that a rounding up carries into the minutes and degrees.
std::string Readout(const char* caption, double value, const char* positive, const char* negative) {
    // A degree holds 3600 × 100 hundredths of a second. Example: 59.9375 gives 21577500
    // hundredths, which is 59 degrees, then 56 minutes, then 1500 hundredths, read as 15.00
    // seconds.
    const long long hundredths = std::llround(std::fabs(value) * 360000.0);  // of a second of arc
    const long long degrees = hundredths / 360000;
    const long long minutes = hundredths % 360000 / 6000;
    // The remainder within the minute, in hundredths of a second.
    const long long seconds = hundredths % 6000;
    // The hundredths get a leading zero to two digits, so 5 shows as ".05".
    const std::string cents = std::to_string(seconds % 100);
    // Only the caption and the hemisphere pass through Cp; digits and the byte 0xB0 are appended
    // as they are. Zero counts as the positive hemisphere.
    return Cp(caption) + std::to_string(degrees) + "\xB0" + std::to_string(minutes) + "'" +
           std::to_string(seconds / 100) + "." + (cents.size() < 2 ? "0" : "") + cents + "\" " +
           Cp(value >= 0 ? positive : negative);
}

// Range rules are reused from the point's setters, which leave the point unset for an out-of-range
// value.
bool InRange(double latitude, double longitude) {
    TBusStopCoord p;
    p.SetLatitude(latitude);
    p.SetLongitude(longitude);
    return p.IsSet();
}

// The clipboard's text as a KML document; none when it is not XML with a root element.
std::optional<TXmlDocument> ParseKml(std::string_view utf8) {
    // Parse errors are swallowed; a document without a root element also counts as not KML.
    try {
        TXmlDocument doc = TXmlDocument::ParseUtf8(utf8, "Текст в буфере обмена");
        if (doc.Root()) return doc;
    } catch (const TError&) {}
    return std::nullopt;
}

// The first "Placemark" (any letter case) of the document, in document order, that holds a readable
// Point → coordinates. The walk keeps its own stack, so a hostile depth of nesting is safe.
std::optional<TMapPlacemark> FirstPlacemark(const TXmlNode& root) {
    // Explicit depth-first stack instead of recursion.
    std::vector<TXmlNode> stack{root};
    while (!stack.empty()) {
        const TXmlNode node = stack.back();
        stack.pop_back();
        if (node.NameIsNoCase("Placemark")) {
            const TXmlNode coordinates = node.Child("Point").Child("coordinates");
            // A Placemark without a readable point does not end the walk; its children are still
            // searched.
            if (const auto lonLat = coordinates ? ParseKmlPoint(coordinates.RawText()) : std::nullopt) {
                TMapPlacemark placemark;
                // The name is optional and converted to stop text; without it the name stays
                // empty.
                if (const TXmlNode name = node.Child("name")) placemark.name = Utf8ToStopText(name.RawText());
                placemark.latitude = lonLat->latitude;
                placemark.longitude = lonLat->longitude;
                return placemark;
            }
        }
        // Children are pushed in order, then that segment is reversed so that the first child is
        // popped next. For children A, B, C the stack ends with C, B, A, which keeps document
        // order.
        const size_t at = stack.size();
        for (TXmlNode c = node.FirstChild(); c; c = c.NextSibling()) stack.push_back(c);
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(at), stack.end());
    }
    return std::nullopt;
}

}  // namespace

std::string CoordText(const TBusStopCoord& point) {
    // An unset point shows as an empty field.
    if (!point.IsSet()) return {};
    return FormatRealGeneral(point.latitude, 15) + "," + FormatRealGeneral(point.longitude, 15);
}

TCoordInput ParseCoordText(std::string_view text) {
    TCoordInput in;
    // A blank text stays Empty, with both coordinates at kNoCoord.
    if (Trim(text).empty()) return in;
    // The split is at the first comma only: "59.9,30.5" gives 59.9 and 30.5, while "59,9,30,5"
    // leaves "9,30,5" for the longitude, which ParseReal refuses.
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        in.state = TCoordInput::TState::NoComma;
        return in;
    }
    const auto latitude = ParseReal(text.substr(0, comma));
    const auto longitude = ParseReal(text.substr(comma + 1));
    if (!latitude || !longitude) {
        in.state = TCoordInput::TState::BadNumber;
        return in;
    }
    in.state = TCoordInput::TState::Ok;
    in.latitude = *latitude;
    in.longitude = *longitude;
    return in;
}

void ApplyCoordText(TBusStopCoord& point, std::string_view text) {
    const TCoordInput in = ParseCoordText(text);
    // Every state stores its coordinates; the states other than Ok carry kNoCoord, which unsets
    // the point.
    point.SetLatitude(in.latitude);
    point.SetLongitude(in.longitude);
    // Only a bad number resets the radii and azimuth; Empty and NoComma keep them.
    if (in.state == TCoordInput::TState::BadNumber) {
        point.size = kDefaultZoneSize;
        point.extraSize = 0;
        point.azimuth = 0;
    }
}

std::string LatitudeReadout(const TBusStopCoord& point) {
    if (!point.IsSet()) return Cp("Широта: -");
    return Readout("Широта: ", point.latitude, "с.ш.", "ю.ш.");
}

std::string LongitudeReadout(const TBusStopCoord& point) {
    if (!point.IsSet()) return Cp("Долгота: -");
    return Readout("Долгота: ", point.longitude, "в.д.", "з.д.");
}

std::optional<int> AzimuthOfClick(int x, int y) {
    const int dx = x - kAzimuthPictureCentre;
    const int dy = y - kAzimuthPictureCentre;
    if (dx == 0 && dy == 0) return std::nullopt;
    // Screen y grows downwards, so dy < 0 means up. The arcsine gives -90..90 and the dx < 0
    // branch mirrors it to the left half. Examples: right gives c = 0 and a = 90; down gives 90
    // and 180; left gives 180 and 270; up gives c = -90 and a = 0, which becomes 1.
    const double sine = dy / std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    long c = std::lround(std::asin(sine) * 180.0 / std::numbers::pi);
    if (dx < 0) c = 180 - c;
    long a = c + 90;
    if (a < 0) a += 360;
    // 0 is reported as 1 because an azimuth of 0 means no direction to AzimuthLineEnd.
    return a == 0 ? 1 : static_cast<int>(a);
}

std::optional<TPicturePoint> AzimuthLineEnd(int azimuth) {
    if (azimuth < 1 || azimuth > 360) return std::nullopt;
    // This converts the bearing to a maths angle counter-clockwise from east. Azimuth 90 gives
    // angle 0 and the end point (34, 17); azimuth 360 gives (17, 0) at the top, because y is
    // subtracted.
    const double angle = (90.0 - azimuth) * std::numbers::pi / 180.0;
    const int r = kAzimuthPictureCentre;
    return TPicturePoint{r + static_cast<int>(std::lround(r * std::cos(angle))),
                         r - static_cast<int>(std::lround(r * std::sin(angle)))};
}

TMapPlacemark ParseMapPlacemark(std::string_view utf8) {
    std::optional<TMapPlacemark> placemark;
    // Text that parses as XML is handled only as KML; the plain form is tried only when the XML
    // parse fails.
    if (const auto doc = ParseKml(utf8)) {
        placemark = FirstPlacemark(doc->Root());
    } else if (const TCoordInput in = ParseCoordText(utf8); in.state == TCoordInput::TState::Ok) {
        // The plain form carries no name.
        placemark = TMapPlacemark{{}, in.latitude, in.longitude};
    }
    if (!placemark) throw TError(kNoPlacemark);
    if (!InRange(placemark->latitude, placemark->longitude))
        throw TError("Координаты из буфера обмена вне допустимых пределов: широта " +
                     FormatRealGeneral(placemark->latitude, 15) + ", долгота " +
                     FormatRealGeneral(placemark->longitude, 15) + ".");
    return *placemark;
}

void ReadMapStop(std::string_view utf8, TBusStopDescription& work, int pointIndex) {
    // The index is checked before any parsing, so a bad index raises even for valid text.
    if (pointIndex < 0 || pointIndex >= kCoordCount) throw TError("TCoordList - Pos>=Total");
    // ReadKmlFolder fills this copy, so a failed read leaves work untouched.
    TBusStopDescription read(work);  // work changes only once the whole text has been read
    if (const auto doc = ParseKml(utf8)) {
        const TXmlNode root = doc->Root();
        // A folder is looked for only at kml → Document → the first Folder (any letter case); for
        // any other root the node stays null and the single-point path is taken.
        const TXmlNode folder =
            root.NameIsNoCase("kml") ? root.ChildNoCase("Document").ChildNoCase("Folder") : TXmlNode();
        if (folder) {
            if (!read.ReadKmlFolder(folder))
                throw TError("Папку остановки из буфера обмена прочитать не удалось: в ней больше " +
                             std::to_string(kCoordCount) + " пунктов или неверные координаты.");
            work.Assign(&read);
            return;
        }
    }
    // Raises before the point is touched; only the latitude and longitude of that one point
    // change, and its zone sizes and azimuth are kept.
    const TMapPlacemark placemark = ParseMapPlacemark(utf8);
    TBusStopCoord& point = work.Point(pointIndex);
    point.SetLatitude(placemark.latitude);
    point.SetLongitude(placemark.longitude);
}

int ImportMapStops(TBusStopsDB& db, std::string_view utf8) {
    const auto doc = ParseKml(utf8);
    // Refused before the database is reached; the return value is the database's count of imported
    // stops.
    if (!doc) throw TError(kNotKml);
    return db.ImportKmlDocument(doc->Root());
}

std::string MapLink(const TBusStopCoord& point) {
    if (!point.IsSet()) return {};
    // Six decimals for the marker and the view centre, with the map at zoom level 17.
    const std::string lat = FormatReal(point.latitude, 6), lon = FormatReal(point.longitude, 6);
    return "https://www.openstreetmap.org/?mlat=" + lat + "&mlon=" + lon + "#map=17/" + lat + "/" + lon;
}

}  // namespace tablo
