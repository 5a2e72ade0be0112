/*
 * Holds one direction's stops as an owned, ordered list with index-checked editing, and reads and
 * writes the Passage element of a route file. ReadXml replaces the First/Last names, the stops and
 * the external sounds from BusStopNames, BusStops and, for version 2 only, ExtSounds, summing the
 * per-stop cut counts. WriteXml always writes all three sections. Names are kept per language as
 * Lang<n> children with a value attribute.
 */
#include "routedata/Passage.h"

#include <algorithm>

#include "core/Xml.h"
#include "platform/Error.h"

namespace tablo {
namespace {

void ReadNames(const TXmlNode& node, TLangStrings& names) {
    // Cleared first, so a missing node leaves no stale names; languages without a Lang<n> child
    // stay empty.
    names.Clear();
    if (!node) return;
    for (int n = 0; n < TLangStrings::kCount; ++n)
        if (const TXmlNode lang = node.Child("Lang" + std::to_string(n))) names.Set(n, lang.ReadText("value"));
}

void WriteNames(TXmlNode node, const TLangStrings& names) {
    // Empty languages are left out, and ReadNames reads them back as empty, so a write-read round
    // trip keeps the names.
    for (int n = 0; n < TLangStrings::kCount; ++n)
        if (!names.Get(n).empty()) node.AppendChild("Lang" + std::to_string(n)).SetAttribute("value", names.Get(n));
}

[[noreturn]] void BadIndex() { throw TError("TPassage: Неверный индекс"); }

}  // namespace

TBusStop& TPassage::Stop(int index) const {
    if (!ValidIndex(index)) BadIndex();
    return *stops_[static_cast<size_t>(index)];
}

void TPassage::Insert(int position, std::unique_ptr<TBusStop> stop) {
    // Only negatives are rejected; any position at or past Count appends, so inserting at 10 into
    // 3 stops puts the stop at index 3.
    if (position < 0) BadIndex();
    if (position >= Count())
        stops_.push_back(std::move(stop));
    else
        stops_.insert(stops_.begin() + position, std::move(stop));
}

void TPassage::Replace(int position, std::unique_ptr<TBusStop> stop) {
    // Bad positions are ignored silently, unlike Delete and Stop, which raise.
    if (!ValidIndex(position)) return;
    stops_[static_cast<size_t>(position)] = std::move(stop);
}

void TPassage::Delete(int position) {
    if (!ValidIndex(position)) BadIndex();
    stops_.erase(stops_.begin() + position);
}

void TPassage::Reverse() { std::reverse(stops_.begin(), stops_.end()); }

int TPassage::Move(int from, int to) {
    if (!ValidIndex(from)) BadIndex();
    // The clamp uses the count before removal, which matches the valid range once the stop is put
    // back. With 4 stops, Move(0, 9) gives to = 3 and the stop ends last.
    to = std::clamp(to, 0, Count() - 1);
    auto stop = std::move(stops_[static_cast<size_t>(from)]);
    stops_.erase(stops_.begin() + from);
    stops_.insert(stops_.begin() + to, std::move(stop));
    return to;
}

void TPassage::CopyFrom(const TPassage& other) {
    // Without this guard, clearing stops_ would empty the source before anything was copied.
    if (this == &other) return;
    stops_.clear();
    for (const auto& s : other.stops_) stops_.push_back(s->Copy());
    First = other.First;
    Last = other.Last;
    ExtSounds.Assign(other.ExtSounds);
}

size_t TPassage::ReadXml(const TXmlNode& el, int version, TBusStopsDB* db,
                         const std::shared_ptr<TXmlDocument>& document) {
    // The version is checked before anything is cleared, so an unsupported version leaves the
    // passage untouched.
    if (version != 1 && version != 2) throw TError("TPassage - версия маршрута не поддерживается");
    stops_.clear();
    const TXmlNode names = el.Child("BusStopNames");
    ReadNames(names ? names.Child("First") : TXmlNode(), First);
    ReadNames(names ? names.Child("Last") : TXmlNode(), Last);
    size_t cut = 0;
    if (const TXmlNode stops = el.Child("BusStops")) {
        for (const TXmlNode& s : stops.Children()) {
            auto stop = std::make_unique<TBusStop>();
            cut += stop->ReadXml(s, version, db, document);
            stops_.push_back(std::move(stop));
        }
    }
    ExtSounds.Clear();
    // ExtSounds is cleared for every version but read only for version 2, so version 1 files give
    // an empty list.
    if (version == 2)
        if (const TXmlNode ext = el.Child("ExtSounds")) ExtSounds.ReadXml(ext, 2);
    return cut;
}

void TPassage::WriteXml(TXmlNode& parent) const {
    TXmlNode el = parent.AppendChild("Passage");
    TXmlNode names = el.AppendChild("BusStopNames");
    WriteNames(names.AppendChild("First"), First);
    WriteNames(names.AppendChild("Last"), Last);
    TXmlNode stops = el.AppendChild("BusStops");
    for (const auto& s : stops_) s->WriteXml(stops);
    // ExtSounds is written even when empty, so every saved passage has the element.
    TXmlNode ext = el.AppendChild("ExtSounds");
    ExtSounds.WriteXml(ext);
}

}  // namespace tablo
