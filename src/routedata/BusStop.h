#pragma once
// A stop occurrence of a route: a stop of the database at one place of a passage, with its chosen stop
// point, its three announcement playlists, its board script, its video playlist and three interior-board
// messages.
//
// The description is shared with the stop database. A stop missing from the database gets a description
// of its own (id 0xFFFF), which lives as long as the occurrences that hold it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Xml.h"
#include "routedata/BusStopDescription.h"
#include "routedata/EventsList.h"
#include "routedata/VideoPlaylist.h"

namespace tablo {

// How deep the elements of a board script may nest: the element of a stop's program blocks that lies
// directly in the stop counts as depth 2. Deeper elements are dropped wherever a script is read, so a
// hostile nesting never reaches the tree or grows a file on save.
constexpr int kMaxScriptDepth = 64;
// The same limit in levels below a script document's root (TabloScripts > Script > stop > elements).
constexpr int kMaxScriptLevels = kMaxScriptDepth + 1;

// A script document's text with the elements deeper than kMaxScriptLevels removed; text that is not a
// well-formed document, or needs no cut, is returned as it is. cut receives the number of elements cut.
std::string LimitScriptDepth(const std::string& script, size_t& cut);

class TBusStopsDB;

constexpr uint8_t kNoPoint = 255;
constexpr int kStopMessages = 3;

class TBusStop {
public:
    // No description, no point, empty events, messages and script.
    TBusStop() = default;
    explicit TBusStop(TBusStopDescriptionPtr description) : description_(std::move(description)) {}
    // A copy sharing the description; point, events, script, video playlist and messages copied.
    std::unique_ptr<TBusStop> Copy() const;

    // Raises "TBusStop:  Description = nil" when the occurrence has none.
    TBusStopDescription& Description() const;
    const TBusStopDescriptionPtr& DescriptionPtr() const { return description_; }
    void SetDescription(TBusStopDescriptionPtr d) { description_ = std::move(d); }
    // Whether the description was made for a stop missing from the database.
    bool OwnsDescription() const { return description_ && description_->id == kNoStopId; }
    // First-language name; empty without a description.
    std::string Name() const;

    uint8_t Point() const { return point_; }
    // Takes the point only when it exists and has a description text; otherwise no point.
    void ChoosePoint(int index);
    // The chosen point, null when there is none.
    const TBusStopCoord* ChosenPoint() const;
    // Chooses the point with these coordinates (within 0.000001 degree), searching all eight points;
    // without a match the first unset point is filled with them when size is not 0. Returns whether a
    // point was chosen.
    bool ChoosePointByCoords(double lon, double lat, int size, int extraSize, int azimuth);

    TEventsList Events;
    std::string Script;  // XML text of one TabloScripts element; empty = none (see also ScriptElement)
    TVideoPlayList Video;
    std::array<std::string, kStopMessages> Messages;

    // Zone and map forms of the chosen point.
    double Longitude() const;  // -1000 without a point
    double Latitude() const;
    int Size() const;  // 0 without a point
    int ExtraSize() const;
    int Azimuth() const;
    TZoneRecord ZoneRecord(bool useAzimuth) const;       // radius size; 0xFF bytes without a point
    TZoneRecord ExtraZoneRecord(bool useAzimuth) const;  // radius extraSize
    std::string CircleZoneText(int level) const;         // placeholder without a point
    // Name, "lon,lat", stop zone polygon, approach zone polygon, direction arrow; all empty without a
    // point.
    std::array<std::string, 5> MapTexts(bool useAzimuth) const;

    // A script read for compilation: the TabloScripts element of the route file the occurrence was read
    // from, which then stands for Script (left empty), so that the script is encoded from the parsed file
    // without being written out as text and parsed again. The occurrence shares the file's document.
    // Empty (false) otherwise.
    const TXmlNode& ScriptElement() const { return scriptElement_; }
    // Whether there is a script, as text or as an element.
    bool HasScript() const { return !Script.empty() || scriptElement_; }
    // Sets the script text and drops the element.
    void SetScriptText(std::string text);

    // Reads an occurrence of a route file of the given version (0, 1, 2) against the stop database (may
    // be null). Raises TError for another version or a damaged element. With a document (the one element
    // belongs to), a version 2 script element is kept as ScriptElement instead of as text.
    // Returns how many elements of the stop's script were cut off at kMaxScriptDepth.
    size_t ReadXml(const TXmlNode& element, int version, TBusStopsDB* db,
                   const std::shared_ptr<TXmlDocument>& document = {});
    // Appends a BusStop element (current layout).
    void WriteXml(TXmlNode& parent) const;

private:
    TBusStopDescriptionPtr description_;
    uint8_t point_ = kNoPoint;
    std::shared_ptr<TXmlDocument> scriptDocument_;  // holds scriptElement_
    TXmlNode scriptElement_;
};

// Merges the several board scripts of an older stop element ("Scripts") into one TabloScripts text.
// Pieces that are not well-formed or lack the expected elements are skipped.
std::string MergeOldScripts(const TXmlNode& scripts, int version);

}  // namespace tablo
