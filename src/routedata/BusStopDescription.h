#pragma once
// The description of one stop: names and announcement sound files in three languages, the key-stop
// flag, eight stop points with their zones and a GUID that identifies the stop across databases.
// The stop database and the routes share descriptions through std::shared_ptr.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Guid.h"
#include "routedata/CoordsList.h"
#include "routedata/LangStrings.h"

namespace tablo {

class TXmlNode;

constexpr uint16_t kNoStopId = 0xFFFF;  // key not yet issued

class TBusStopDescription {
public:
    uint16_t id = kNoStopId;
    bool key = false;        // key stop ("Ключевая остановка")
    TLangStrings Name;       // name per language
    TLangStrings SoundFile;  // announcement sound per language, stored paths
    TCoordList Coords;
    TGuid guid;

    // guidText parsed; empty or invalid gives a new GUID.
    explicit TBusStopDescription(std::string_view guidText = {});
    TBusStopDescription(uint16_t id, std::string_view guidText, const TCoordList& coords, bool key,
                        const TLangStrings& soundFiles, const TLangStrings& names);

    // A new description with every field of other (its GUID too) and id 0xFFFF.
    static std::shared_ptr<TBusStopDescription> CopyOf(const TBusStopDescription& other);

    // Copies id, names, sound files, key, points and GUID; nullptr clears.
    void Assign(const TBusStopDescription* other);
    // id 0xFFFF, texts empty, key false, points cleared, a new GUID.
    void Clear();
    // Takes the other's id when its own is 0xFFFF, fills its empty names and sound files, or-s the key
    // flag and merges the other's points into its own; nullptr clears.
    void Merge(const TBusStopDescription* other);
    // Locale-aware case-insensitive comparison of Name[0]: -1, 0 or 1.
    static int CompareByName(const TBusStopDescription& a, const TBusStopDescription& b);

    // Index outside 0..2 reads empty and writes nothing.
    const std::string& GetName(int lang) const { return Name.Get(lang); }
    void SetName(int lang, std::string text) { Name.Set(lang, std::move(text)); }
    const std::string& GetSoundFile(int lang) const { return SoundFile.Get(lang); }
    void SetSoundFile(int lang, std::string text) { SoundFile.Set(lang, std::move(text)); }

    // Point by index; an index outside 0..7 raises "TCoordList - Pos>=Total".
    TBusStopCoord& Point(int index) { return Coords.At(index); }
    const TBusStopCoord& Point(int index) const { return Coords.At(index); }

    std::string GuidText() const { return guid.ToString(); }

    // Reads a KML stop folder ("Folder" with "name" and one sub-folder per point, each with "Point"
    // and "LineString" placemarks) into this description: Name[0] and the points. Returns false when
    // the node is not a stop folder or cannot be read.
    bool ReadKmlFolder(const TXmlNode& node);
};

using TBusStopDescriptionPtr = std::shared_ptr<TBusStopDescription>;

}  // namespace tablo
