// Tracks for the simulated ride: GPX (recorded tracks, planned routes, way points) and KML (Google Earth
// paths and gx:Track recordings, else the placemarks' points in order).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Xml.h"
#include "flashdisk/Ride.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace tablo {
namespace {

constexpr uintmax_t kMaxTrackFileBytes = static_cast<uintmax_t>(64) << 20;
constexpr size_t kMaxTrackPoints = 1000000;

// A refusal of the track, naming the file.
struct TTrackProblem {
    std::string what;  // UTF-8
};

// The element's name without its namespace prefix ("gx:Track" is "Track").
std::string_view LocalName(const std::string& name) {
    const size_t colon = name.rfind(':');
    return colon == std::string::npos ? std::string_view(name) : std::string_view(name).substr(colon + 1);
}

bool LocalIs(const TXmlNode& node, std::string_view name) { return LocalName(node.Name()) == name; }

// Every element below root (root itself not included) in document order, without recursion.
template <class F>
void ForEachElement(const TXmlNode& root, F&& visit) {
    std::vector<TXmlNode> next;  // the next sibling of every open level
    TXmlNode node = root.FirstChild();
    while (node) {
        visit(node);
        if (TXmlNode child = node.FirstChild()) {
            next.push_back(node.NextSibling());
            node = child;
            continue;
        }
        node = node.NextSibling();
        while (!node && !next.empty()) {
            node = next.back();
            next.pop_back();
        }
    }
}

// A short piece of a document's text for a message.
std::string Excerpt(std::string_view text) {
    std::string s = Cp1251ToUtf8(Utf8ToCp1251(text.substr(0, 40)));
    if (text.size() > 40) s += "…";
    return s;
}

// A coordinate's number: a finite number in the text, else none.
std::optional<double> Number(std::string_view text) {
    const auto v = ParseReal(text);
    return v && std::isfinite(*v) ? v : std::nullopt;
}

void AddPoint(std::vector<TTrackPoint>& points, double lat, double lon, double time) {
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180)
        throw TTrackProblem{"точка " + std::to_string(points.size() + 1) + ": координаты вне допустимых пределов"};
    if (points.size() >= kMaxTrackPoints)
        throw TTrackProblem{"в треке больше " + std::to_string(kMaxTrackPoints) + " точек"};
    points.push_back({lat, lon, time});
}

// Days from 1970-01-01 to a date of the Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Reads digits [pos, pos + count) of text as a number.
std::optional<int> Digits(std::string_view text, size_t pos, size_t count) {
    if (pos + count > text.size()) return std::nullopt;
    int v = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

// An ISO 8601 time "YYYY-MM-DDThh:mm:ss[.fff][Z|±hh:mm]" as seconds since 1970 (UTC).
std::optional<double> ParseIsoTime(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    const auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    const auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':' || *mo < 1 || *mo > 12 || *d < 1 ||
        *d > 31 || *h > 23 || *mi > 59 || *s > 60)
        return std::nullopt;
    double seconds =
        static_cast<double>(DaysFromCivil(*y, static_cast<unsigned>(*mo), static_cast<unsigned>(*d))) * 86400 +
        *h * 3600 + *mi * 60 + *s;
    size_t pos = 19;
    if (pos < text.size() && text[pos] == '.') {
        double scale = 0.1;
        ++pos;
        const size_t first = pos;
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, scale /= 10)
            seconds += (text[pos] - '0') * scale;
        if (pos == first) return std::nullopt;
    }
    if (pos == text.size() || (text[pos] == 'Z' && pos + 1 == text.size())) return seconds;
    if ((text[pos] != '+' && text[pos] != '-') || pos + 6 != text.size() || text[pos + 3] != ':') return std::nullopt;
    const auto oh = Digits(text, pos + 1, 2), om = Digits(text, pos + 4, 2);
    if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
    const double offset = *oh * 3600.0 + *om * 60.0;
    return text[pos] == '+' ? seconds - offset : seconds + offset;
}

double TimeOf(const TXmlNode& timeElement) {
    const auto t = ParseIsoTime(timeElement.RawText());
    if (!t) throw TTrackProblem{"неверное время «" + Excerpt(timeElement.RawText()) + "»"};
    return *t;
}

// Makes absolute times relative to the first point; a track where some point has no time gets none.
void RelativeTimes(std::vector<TTrackPoint>& points) {
    for (const auto& p : points)
        if (std::isnan(p.time)) {
            for (auto& q : points) q.time = -1;
            return;
        }
    if (points.empty()) return;
    const double start = points.front().time;
    for (auto& p : points) p.time -= start;
}

// GPX: the points of every trk/trkseg, else of every rte, else the way points.
std::vector<TTrackPoint> ReadGpx(const TXmlNode& root) {
    if (!LocalIs(root, "gpx")) throw TTrackProblem{"это не GPX"};
    for (const char* kind : {"trkpt", "rtept", "wpt"}) {
        std::vector<TTrackPoint> points;
        ForEachElement(root, [&](const TXmlNode& node) {
            if (!LocalIs(node, kind)) return;
            const auto lat = node.Attribute("lat"), lon = node.Attribute("lon");
            const auto la = lat ? Number(*lat) : std::nullopt, lo = lon ? Number(*lon) : std::nullopt;
            if (!la || !lo) throw TTrackProblem{"точка " + std::to_string(points.size() + 1) + ": неверные координаты"};
            double time = NAN;
            for (TXmlNode c = node.FirstChild(); c; c = c.NextSibling())
                if (LocalIs(c, "time")) time = TimeOf(c);
            AddPoint(points, *la, *lo, time);
        });
        if (!points.empty()) {
            RelativeTimes(points);
            return points;
        }
    }
    return {};
}

// Splits a text at blanks (spaces, tabs, line ends).
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
        const size_t start = i;
        while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// "lon,lat[,alt]" (or the blank-separated "lon lat alt" of gx:coord, given as separate words).
void AddCoordinates(std::vector<TTrackPoint>& points, const std::vector<std::string_view>& fields,
                    std::string_view text, double time) {
    std::optional<double> lon, lat;
    if (fields.size() >= 2 && fields.size() <= 3) {
        lon = Number(fields[0]);
        lat = Number(fields[1]);
        if (fields.size() == 3 && !Number(fields[2])) lon.reset();
    }
    if (!lon || !lat) throw TTrackProblem{"неверные координаты «" + Excerpt(text) + "»"};
    AddPoint(points, *lat, *lon, time);
}

void AddCoordinateTuples(std::vector<TTrackPoint>& points, std::string_view text) {
    for (std::string_view tuple : Words(text)) {
        std::vector<std::string_view> fields;
        size_t start = 0;
        for (size_t comma; (comma = tuple.find(',', start)) != std::string_view::npos; start = comma + 1)
            fields.push_back(tuple.substr(start, comma - start));
        fields.push_back(tuple.substr(start));
        AddCoordinates(points, fields, tuple, NAN);
    }
}

// KML: every gx:Track (its gx:coord with the when beside them), else every LineString, else the Points of
// the placemarks, in document order.
std::vector<TTrackPoint> ReadKml(const TXmlNode& root) {
    if (!LocalIs(root, "kml")) throw TTrackProblem{"это не KML"};
    std::vector<TTrackPoint> points;
    ForEachElement(root, [&](const TXmlNode& node) {
        if (!LocalIs(node, "Track")) return;
        std::vector<double> times;
        const size_t first = points.size();
        for (TXmlNode c = node.FirstChild(); c; c = c.NextSibling()) {
            if (LocalIs(c, "when")) {
                if (times.size() < kMaxTrackPoints) times.push_back(TimeOf(c));
            } else if (LocalIs(c, "coord")) {
                AddCoordinates(points, Words(c.RawText()), c.RawText(), NAN);
            }
        }
        // The times belong to the points only when every point has one.
        if (times.size() == points.size() - first)
            for (size_t i = 0; i < times.size(); ++i) points[first + i].time = times[i];
    });
    if (points.empty()) {
        ForEachElement(root, [&](const TXmlNode& node) {
            if (!LocalIs(node, "LineString")) return;
            for (TXmlNode c = node.FirstChild(); c; c = c.NextSibling())
                if (LocalIs(c, "coordinates")) AddCoordinateTuples(points, c.RawText());
        });
    }
    if (points.empty()) {
        ForEachElement(root, [&](const TXmlNode& node) {
            if (!LocalIs(node, "Placemark")) return;
            for (TXmlNode c = node.FirstChild(); c; c = c.NextSibling()) {
                if (!LocalIs(c, "Point")) continue;
                for (TXmlNode d = c.FirstChild(); d; d = d.NextSibling())
                    if (LocalIs(d, "coordinates")) AddCoordinateTuples(points, d.RawText());
            }
        });
    }
    RelativeTimes(points);
    return points;
}

}  // namespace

std::vector<TTrackPoint> ReadTrack(const std::filesystem::path& file) {
    const std::string ext = LowerCase(Utf8ToCp1251(file.extension().string()));
    const std::string prefix = "Ошибка чтения трека " + PathForMessage(file) + ": ";
    if (ext != ".gpx" && ext != ".kml") throw TError(prefix + "нужен файл .gpx или .kml");
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw TError(prefix + "файл не найден или не читается");
    if (size > kMaxTrackFileBytes) throw TError(prefix + "файл слишком большой");
    const TXmlDocument doc = TXmlDocument::LoadFile(file);
    try {
        std::vector<TTrackPoint> points = ext == ".gpx" ? ReadGpx(doc.Root()) : ReadKml(doc.Root());
        if (points.empty()) throw TTrackProblem{"в файле нет трека"};
        return points;
    } catch (const TTrackProblem& problem) {
        throw TError(prefix + problem.what);
    }
}

}  // namespace tablo
