/*
 * Reads one bus stop from route XML of versions 0 to 2 and writes it back in the current form. A
 * stop takes its description (names, GUID, coordinate points) from the stop database when it is
 * found there, and otherwise builds a fresh one; point_ selects one of the description's points,
 * and every coordinate getter reads through that choice. The script is held either as Windows-1251
 * text in Script, or as an element of a shared parsed document kept alive by scriptDocument_. On
 * reading, script depth is cut to kMaxScriptLevels, and ReadXml returns the count reported by
 * RemoveDeeperThan.
 */
#include "routedata/BusStop.h"

#include <cmath>

#include "core/Xml.h"
#include "platform/Error.h"
#include "platform/Text.h"
#include "routedata/BusStopsDB.h"

namespace tablo {
namespace {

// Tolerance for treating two coordinates as the same point.
constexpr double kSamePoint = 0.000001;

bool Near(double a, double b) { return std::fabs(a - b) <= kSamePoint; }

bool ValidCoords(double lon, double lat) {
    // The bounds are strict: a longitude of 180 or a latitude of 90 is rejected, as are NaN and
    // infinities.
    return std::isfinite(lon) && std::isfinite(lat) && std::fabs(lon) < 180 && std::fabs(lat) < 90;
}

// The TabloScripts element of one piece of an older "Scripts" element, or none.
TXmlNode ScriptPiece(const TXmlNode& child, int version, std::vector<TXmlDocument>& docs) {
    // In version 1 each piece is XML text inside the child. It is parsed into a document of its
    // own, kept in docs so the returned node stays valid, and an unparseable piece is skipped.
    // Later versions hold the element itself as the first child.
    if (version == 1) {
        try {
            docs.push_back(TXmlDocument::ParseCp1251(child.Text()));
        } catch (const TError&) {
            return {};
        }
        return docs.back().Root();
    }
    return child.FirstChild();
}

// The n-th child element, or none.
TXmlNode NthChild(const TXmlNode& node, size_t n) {
    if (!node) return {};
    const auto children = node.Children();
    return n < children.size() ? children[n] : TXmlNode();
}

}  // namespace

// Each piece is expected to hold the font list as child 0 and a script element as child 1, whose
// first child holds the content. The first usable piece gives the merged document. From each later
// piece only the first child of that content element is appended under the merged content element.
// With no usable piece the result is empty text.
std::string MergeOldScripts(const TXmlNode& scripts, int version) {
    std::vector<TXmlDocument> docs;
    docs.reserve(scripts.ChildCount());
    TXmlDocument merged;
    TXmlNode target;
    bool started = false;
    for (const TXmlNode& child : scripts.Children()) {
        const TXmlNode t = ScriptPiece(child, version, docs);
        if (!t) continue;
        if (!started) {
            // The first usable piece gives the font list and the script with its top element.
            const TXmlNode fonts = NthChild(t, 0);
            const TXmlNode script = NthChild(t, 1);
            // A first piece without both elements is skipped, and the next piece may still start
            // the merge.
            if (!fonts || !script) continue;
            merged = TXmlDocument::Create("TabloScripts");
            TXmlNode root = merged.Root();
            root.AppendCopy(fonts);
            target = root.AppendCopy(script).FirstChild();
            started = true;
            continue;
        }
        const TXmlNode piece = NthChild(t, 1).FirstChild().FirstChild();
        if (target && piece) target.AppendCopy(piece);
    }
    return started ? merged.Root().OuterXml() : std::string();
}

// Empty or unparseable text comes back unchanged with cut 0. The text is serialised again only
// when something was removed, so an untouched script keeps its exact form.
std::string LimitScriptDepth(const std::string& script, size_t& cut) {
    cut = 0;
    if (script.empty()) return script;
    TXmlDocument doc;
    try {
        doc = TXmlDocument::ParseCp1251(script);
    } catch (const TError&) {
        return script;
    }
    TXmlNode root = doc.Root();
    if (!root) return script;
    cut = root.RemoveDeeperThan(kMaxScriptLevels);
    return cut ? root.OuterXml() : script;
}

std::unique_ptr<TBusStop> TBusStop::Copy() const {
    auto c = std::make_unique<TBusStop>(description_);
    c->point_ = point_;
    c->Events.Assign(Events);
    c->Script = Script;
    // The copy refers to the same parsed script document as this stop, so scriptElement_ stays
    // valid in both.
    c->scriptDocument_ = scriptDocument_;
    c->scriptElement_ = scriptElement_;
    c->Video = Video;
    c->Messages = Messages;
    return c;
}

TBusStopDescription& TBusStop::Description() const {
    if (!description_) throw TError("TBusStop:  Description = nil");
    return *description_;
}

std::string TBusStop::Name() const { return description_ ? description_->GetName(0) : std::string(); }

void TBusStop::ChoosePoint(int index) {
    const TBusStopCoord* p = description_ ? description_->Coords.Find(index) : nullptr;
    // An index is kept only when the description has that point and the point's value text is not
    // empty. Anything else, kNoPoint included, leaves no point chosen.
    point_ = p && !p->value.empty() ? static_cast<uint8_t>(index) : kNoPoint;
}

const TBusStopCoord* TBusStop::ChosenPoint() const {
    if (!description_ || point_ == kNoPoint) return nullptr;
    return description_->Coords.Find(point_);
}

bool TBusStop::ChoosePointByCoords(double lon, double lat, int size, int extraSize, int azimuth) {
    // Cleared first, so every path that returns false leaves no point chosen.
    point_ = kNoPoint;
    // kNoCoord in either coordinate, or coordinates out of range, select nothing.
    if (!description_ || Near(lon, kNoCoord) || Near(lat, kNoCoord) || !ValidCoords(lon, lat)) return false;
    TCoordList& coords = description_->Coords;
    for (int i = 0; i < kCoordCount; ++i) {
        const TBusStopCoord& p = coords.At(i);
        // An existing point within kSamePoint in both coordinates is chosen, the lowest index
        // first.
        if (Near(p.longitude, lon) && Near(p.latitude, lat)) {
            point_ = static_cast<uint8_t>(i);
            return true;
        }
    }
    // With size 0 no new point is created; ReadXml passes 0 for stops found by GUID.
    if (size == 0) return false;
    for (int i = 0; i < kCoordCount; ++i) {
        TBusStopCoord& p = coords.At(i);
        // A free slot has both coordinates at kNoCoord. The new point fills the first such slot of
        // the description in place, so every stop holding that description sees it.
        if (!(Near(p.longitude, kNoCoord) && Near(p.latitude, kNoCoord))) continue;
        p.SetLongitude(lon);
        p.SetLatitude(lat);
        p.value = Cp("Координата");
        p.size = size;
        p.extraSize = extraSize;
        p.azimuth = azimuth;
        point_ = static_cast<uint8_t>(i);
        return true;
    }
    // No matching point and no free slot.
    return false;
}

double TBusStop::Longitude() const {
    const TBusStopCoord* p = ChosenPoint();
    // Without a chosen point the coordinate getters give kNoCoord and the size and azimuth getters
    // give 0.
    return p ? p->longitude : kNoCoord;
}

double TBusStop::Latitude() const {
    const TBusStopCoord* p = ChosenPoint();
    return p ? p->latitude : kNoCoord;
}

int TBusStop::Size() const {
    const TBusStopCoord* p = ChosenPoint();
    return p ? p->size : 0;
}

int TBusStop::ExtraSize() const {
    const TBusStopCoord* p = ChosenPoint();
    return p ? p->extraSize : 0;
}

int TBusStop::Azimuth() const {
    const TBusStopCoord* p = ChosenPoint();
    return p ? p->azimuth : 0;
}

TZoneRecord TBusStop::ZoneRecord(bool useAzimuth) const {
    const TBusStopCoord* p = ChosenPoint();
    return p ? p->ZoneRecord(false, useAzimuth) : NoZoneRecord();
}

TZoneRecord TBusStop::ExtraZoneRecord(bool useAzimuth) const {
    const TBusStopCoord* p = ChosenPoint();
    return p ? p->ZoneRecord(true, useAzimuth) : NoZoneRecord();
}

std::string TBusStop::CircleZoneText(int level) const {
    const TBusStopCoord* p = ChosenPoint();
    // Without a point, the placeholder text for that level is given.
    return p ? p->CircleZoneText(level) : PlaceholderZoneText(level);
}

std::array<std::string, 5> TBusStop::MapTexts(bool useAzimuth) const {
    const TBusStopCoord* p = ChosenPoint();
    if (!p) return {};
    // Order: name, coordinates, normal polygon, extra polygon, arrow.
    return {Name(), p->KmlCoordinates(), p->KmlPolygon(false), p->KmlPolygon(true), p->KmlArrow(useAzimuth)};
}

// Clearing the element and the document makes Script the only source again, since WriteXml prefers
// scriptElement_.
void TBusStop::SetScriptText(std::string text) {
    Script = std::move(text);
    scriptElement_ = TXmlNode();
    scriptDocument_.reset();
}

size_t TBusStop::ReadXml(const TXmlNode& el, int version, TBusStopsDB* db,
                         const std::shared_ptr<TXmlDocument>& document) {
    if (version < 0 || version > 2) throw TError("TBusStop - версия маршрута не поддерживается");
    if (version == 0) {
        const long long id = el.ReadInt("ID", kNoStopId);
        // Only ids from 0 up to but not including kNoStopId are looked up. An unknown or missing
        // id gives a fresh description named from the "Name" field.
        const int idx = db && id >= 0 && id < kNoStopId ? db->FindByKey(static_cast<uint16_t>(id)) : -1;
        if (idx >= 0) {
            description_ = db->Get(idx);
        } else {
            description_ = std::make_shared<TBusStopDescription>();
            description_->SetName(0, el.ReadText("Name"));
        }
        size_t cut = 0;
        Script = LimitScriptDepth(el.ReadText("Script"), cut);
        const long long point = el.ReadInt("BusStopPoint", kNoPoint);
        // A point number out of range becomes kNoPoint, which ChoosePoint treats as no point.
        ChoosePoint(point >= 0 && point < kCoordCount ? static_cast<int>(point) : kNoPoint);
        if (const TXmlNode events = el.Child("Events")) {
            for (const TXmlNode& ev : events.Children()) {
                const long long old = ev.ReadInt("i", 0);
                // Version 0 event numbers 1, 3 and 4 become events 0, 1 and 2; every other number
                // is dropped.
                const int event = old == 1 ? 0 : old == 3 ? 1 : old == 4 ? 2 : -1;
                if (event >= 0) Events.PlayList(event)->ReadXml(ev, 0);
            }
        }
        return cut;
    }

    // Without a Coord element the coordinates stay kNoCoord, so no point is chosen.
    double lon = kNoCoord, lat = kNoCoord;
    long long size = 0, extraSize = 0, azimuth = 0;
    if (const TXmlNode coord = el.Child("Coord")) {
        lon = coord.ReadReal("x", kNoCoord);
        lat = coord.ReadReal("y", kNoCoord);
        size = coord.ReadIntEM("size", 0);
        extraSize = coord.ReadIntEM("extraSize", 0);
        // Only version 2 carries an azimuth; version 1 stops get 0.
        if (version == 2) azimuth = coord.ReadIntEM("azimuth", 0);
    }
    const std::string guid = el.ReadText("guid");
    const std::string name = el.ReadText("name");
    // The stop is searched for by GUID first, then by name. A name match keeps size, so
    // ChoosePointByCoords may add a new point to that description.
    int idx = db && !guid.empty() ? db->FindByGuid(guid) : -1;
    if (idx >= 0) {
        // A stop found by its GUID never takes new points from a route file.
        size = 0;
    } else if (db) {
        idx = db->FindByName(name);
    }
    if (idx >= 0) {
        description_ = db->Get(idx);
    } else {
        // When nothing is found, a fresh description keeps the GUID that was read, which may be
        // empty.
        description_ = std::make_shared<TBusStopDescription>(guid);
        description_->SetName(0, name);
    }
    ChoosePointByCoords(lon, lat, static_cast<int>(size), static_cast<int>(extraSize), static_cast<int>(azimuth));

    if (const TXmlNode events = el.Child("Events")) {
        for (const TXmlNode& ev : events.Children()) {
            const long long n = ev.ReadInt("number", 0);
            // Event numbers outside 0..kStopEvents-1 are ignored.
            if (n >= 0 && n < kStopEvents) Events.PlayList(static_cast<int>(n))->ReadXml(ev, 1);
        }
    }
    size_t cut = 0;
    // An old "Scripts" element takes precedence over "Script".
    if (const TXmlNode scripts = el.Child("Scripts")) {
        Script = LimitScriptDepth(MergeOldScripts(scripts, version), cut);
    } else if (const TXmlNode script = el.Child("Script")) {
        if (version == 1) {
            Script = LimitScriptDepth(script.Text(), cut);
        } else if (TXmlNode tablo = script.FirstChild()) {
            // Depth is cut in place, inside the document the element belongs to.
            cut = tablo.RemoveDeeperThan(kMaxScriptLevels);
            // With a shared document, the stop keeps the element and holds the document so the
            // node stays valid. Without one, the element is turned into text.
            if (document) {
                scriptDocument_ = document;
                scriptElement_ = tablo;
            } else {
                Script = tablo.OuterXml();  // one line: indentation would grow with the square of the depth
            }
        }
    }
    // Video and Messages are read only in version 2. For other versions they keep whatever the
    // stop already held.
    if (version == 2) {
        Video.Clear();
        if (const TXmlNode video = el.Child("VideoPlayList"))
            for (const TXmlNode& item : video.Children()) Video.Add(item.ReadText("Value"));
        Messages = {};
        if (const TXmlNode messages = el.Child("Messages")) {
            const auto children = messages.Children();
            // Messages past kStopMessages are dropped, and missing ones stay empty.
            for (size_t i = 0; i < children.size() && i < kStopMessages; ++i)
                Messages[i] = children[i].ReadText("Value");
        }
    }
    return cut;
}

void TBusStop::WriteXml(TXmlNode& parent) const {
    TXmlNode el = parent.AppendChild("BusStop");
    // Without a description, kNoStopId is written with an empty name and GUID.
    el.SetAttribute("id", static_cast<long long>(description_ ? description_->id : kNoStopId));
    el.SetAttribute("name", Name());
    el.SetAttribute("guid", description_ ? description_->GuidText() : std::string());
    TXmlNode events = el.AppendChild("Events");
    for (int e = 0; e < kStopEvents; ++e) {
        const TPlayList& list = *Events.PlayList(e);
        // Empty play lists are left out. Each written event carries its number, which ReadXml
        // reads back.
        if (list.Empty()) continue;
        TXmlNode ev = events.AppendChild("Event");
        ev.SetAttribute("number", e);
        list.WriteXml(ev);
    }
    // The "Script" element is always written, and stays empty when the stop has no script.
    TXmlNode script = el.AppendChild("Script");
    if (scriptElement_) {
        script.AppendCopy(scriptElement_);
    } else if (!Script.empty()) {
        // A text that is not a well-formed document is kept as text rather than dropped.
        bool written = false;
        try {
            const TXmlDocument doc = TXmlDocument::ParseCp1251(Script);
            if (const TXmlNode root = doc.Root()) {
                script.AppendCopy(root);
                written = true;
            }
        } catch (const TError&) {}
        if (!written) script.SetText(Script);
    }
    // A "Coord" element is written only for a chosen point whose longitude is not kNoCoord.
    if (const TBusStopCoord* p = ChosenPoint(); p && p->longitude != kNoCoord) {
        TXmlNode coord = el.AppendChild("Coord");
        coord.SetRealAttribute("x", p->longitude);
        coord.SetRealAttribute("y", p->latitude);
        coord.SetAttribute("size", p->size);
        coord.SetAttribute("extraSize", p->extraSize);
        coord.SetAttribute("azimuth", p->azimuth);
    }
    // "VideoPlayList" and "Messages" are always written, with one "Message" per slot, empty texts
    // included.
    TXmlNode video = el.AppendChild("VideoPlayList");
    for (const std::string& text : Video.Texts()) video.AppendChild("Item").SetAttribute("Value", text);
    TXmlNode messages = el.AppendChild("Messages");
    for (const std::string& m : Messages) messages.AppendChild("Message").SetAttribute("Value", m);
}

}  // namespace tablo
