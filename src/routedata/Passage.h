#pragma once
// One direction of travel of a route: the ordered stop occurrences, the start and end names shown on the
// boards, and the external sounds of the direction.
#include <memory>
#include <vector>

#include "routedata/BusStop.h"
#include "routedata/LangStrings.h"
#include "routedata/PlayList.h"

namespace tablo {

class TBusStopsDB;
class TXmlNode;

class TPassage {
public:
    TLangStrings First;
    TLangStrings Last;
    TPlayList ExtSounds;

    int Count() const { return static_cast<int>(stops_.size()); }
    // Raises "TPassage: Неверный индекс" outside the list.
    TBusStop& Stop(int index) const;
    bool ValidIndex(int index) const { return index >= 0 && index < Count(); }

    // A position at or beyond the end appends; a negative one raises "TPassage: Неверный индекс".
    void Insert(int position, std::unique_ptr<TBusStop> stop);
    void Append(std::unique_ptr<TBusStop> stop) { stops_.push_back(std::move(stop)); }
    // Nothing happens for an invalid position.
    void Replace(int position, std::unique_ptr<TBusStop> stop);
    void Delete(int position);
    void Clear() { stops_.clear(); }
    void Reverse();
    // from must be valid; to is clamped to the list. Returns the new position.
    int Move(int from, int to);
    // This passage becomes a copy of other: stops copied (sharing descriptions), names, external sounds.
    void CopyFrom(const TPassage& other);

    // Versions 1 and 2; another version raises "TPassage - версия маршрута не поддерживается".
    // Returns how many script elements of its stops were cut off at the script depth limit.
    size_t ReadXml(const TXmlNode& element, int version, TBusStopsDB* db,
                   const std::shared_ptr<TXmlDocument>& document = {});
    void WriteXml(TXmlNode& parent) const;

private:
    std::vector<std::unique_ptr<TBusStop>> stops_;
};

}  // namespace tablo
