/*
 * Implements the stop description: construction from GUID text, copying under an unissued id,
 * assignment, clearing, gap-filling merge, name ordering and reading a KML stop folder.
 * ReadKmlFolder sets Name[0], then passes each sub-folder in turn to ReadKmlPoint, which resets
 * that point and fills it from its placemarks. Any exception while reading makes ReadKmlFolder
 * return false, but the name and the points read before the failure stay changed.
 */
#include "routedata/BusStopDescription.h"

#include <algorithm>

#include "core/Xml.h"
#include "platform/AltLetters.h"
#include "platform/Collation.h"
#include "platform/Text.h"

namespace tablo {

namespace {

// Text that does not parse gives a fresh GUID, so a description never lacks one.
TGuid GuidFromText(std::string_view text) {
    if (auto g = TGuid::Parse(text)) return *g;
    return TGuid::New();
}

// Text of a KML "coordinates" element without the leading blanks and line ends. An ASCII text (nearly
// always) is the text as the document holds it; any other is converted into store.
std::string_view CoordinatesText(const TXmlNode& owner, std::string& store) {
    const TXmlNode c = owner.Child("coordinates");
    if (!c) throw TError("нет элемента coordinates");
    std::string_view t = c.RawText();
    if (std::any_of(t.begin(), t.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; })) {
        store = c.Text();
        t = store;
    }
    // Skips every byte below '!', which covers spaces, tabs and line ends.
    size_t i = 0;
    while (i < t.size() && static_cast<unsigned char>(t[i]) < '!') ++i;
    return t.substr(i);
}

void ReadKmlPoint(const TXmlNode& folder, TBusStopCoord& point) {
    point = TBusStopCoord();
    if (const TXmlNode n = folder.Child("name")) point.value = Utf8ToStopText(n.RawText());
    for (TXmlNode pm = folder.FirstChild(); pm; pm = pm.NextSibling()) {
        if (!pm.NameIsNoCase("Placemark")) continue;
        // The view returned by CoordinatesText may point into store, so store lives for the whole
        // placemark; the LineString call reuses it only after the Point text has been parsed.
        std::string store;
        if (const TXmlNode p = pm.Child("Point")) {
            const auto lonLat = ParseKmlPoint(CoordinatesText(p, store));
            if (!lonLat) throw TError("неверные координаты точки");
            point.SetLongitude(lonLat->longitude);
            point.SetLatitude(lonLat->latitude);
        }
        if (const TXmlNode line = pm.Child("LineString")) {
            // A placemark named exactly "0" gives the stop zone radius (size); any other name
            // gives the approach radius (extraSize). A later placemark of either kind overwrites
            // an earlier one.
            const int length = SegmentLength(CoordinatesText(line, store));
            // "0" is ASCII: the text as the document holds it is the text itself.
            const TXmlNode name = pm.Child("name");
            if (name && std::string_view(name.RawText()) == "0")
                point.size = length;
            else
                point.extraSize = length;
        }
    }
}

}  // namespace

TBusStopDescription::TBusStopDescription(std::string_view guidText) : guid(GuidFromText(guidText)) {}

TBusStopDescription::TBusStopDescription(uint16_t id_, std::string_view guidText, const TCoordList& coords, bool key_,
                                         const TLangStrings& soundFiles, const TLangStrings& names)
    : id(id_), key(key_), Name(names), SoundFile(soundFiles), Coords(coords), guid(GuidFromText(guidText)) {}

std::shared_ptr<TBusStopDescription> TBusStopDescription::CopyOf(const TBusStopDescription& other) {
    auto copy = std::make_shared<TBusStopDescription>(other);
    // Keeping the GUID but clearing the id makes the database's Add issue a new id for the copy.
    copy->id = kNoStopId;
    return copy;
}

void TBusStopDescription::Assign(const TBusStopDescription* other) {
    if (!other) {
        Clear();
        return;
    }
    if (other == this) return;
    id = other->id;
    Name = other->Name;
    SoundFile = other->SoundFile;
    key = other->key;
    Coords = other->Coords;
    guid = other->guid;
}

void TBusStopDescription::Clear() {
    id = kNoStopId;
    Name.Clear();
    SoundFile.Clear();
    key = false;
    Coords.ClearAll();
    guid = TGuid::New();
}

void TBusStopDescription::Merge(const TBusStopDescription* other) {
    if (!other) {
        Clear();
        return;
    }
    if (other == this) return;
    // An issued id is kept; only an unissued one (0xFFFF) is taken from the other.
    if (id == kNoStopId) id = other->id;
    Name.FillGaps(&other->Name);
    SoundFile.FillGaps(&other->SoundFile);
    key = key || other->key;
    Coords.Merge(other->Coords);
}

int TBusStopDescription::CompareByName(const TBusStopDescription& a, const TBusStopDescription& b) {
    const int c = CompareText(a.Name.Get(0), b.Name.Get(0));
    // Folds CompareText's sign into exactly -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool TBusStopDescription::ReadKmlFolder(const TXmlNode& node) {
    if (!node.NameIsNoCase("folder")) return false;
    try {
        const TXmlNode name = node.Child("name");
        Name.Set(0, name ? Utf8ToStopText(name.RawText()) : std::string());
        int p = 0;
        for (TXmlNode sub = node.FirstChild(); sub; sub = sub.NextSibling()) {
            if (!sub.NameIsNoCase("folder")) continue;
            // Points are filled in sub-folder order; a ninth sub-folder makes At throw, and the
            // catch below turns that into false.
            ReadKmlPoint(sub, Coords.At(p));
            ++p;
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace tablo
