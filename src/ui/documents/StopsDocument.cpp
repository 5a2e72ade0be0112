#include "ui/documents/StopsDocument.h"

#include <unordered_map>

#include "ui/commands/StopsCommands.h"

namespace tablo {
namespace {

// Points without coordinates are neither saved nor compiled: what else they hold (the stop editor gives them
// the zones of a new point when it shows them) is no change.
bool SamePoints(const TCoordList& a, const TCoordList& b) {
    for (int i = 0; i < kCoordCount; ++i) {
        const TBusStopCoord &p = a.At(i), &q = b.At(i);
        if ((p.IsSet() || q.IsSet()) && !(p == q)) return false;
    }
    return true;
}

bool SameValues(const TBusStopDescription& a, const TBusStopDescription& b) {
    return a.id == b.id && a.key == b.key && a.Name == b.Name && a.SoundFile == b.SoundFile &&
           SamePoints(a.Coords, b.Coords) && a.guid == b.guid;
}

}  // namespace

TStopsDocument::TStopsDocument(TBusStopsDB& db, QObject* parent) : QObject(parent), db_(db) {}

bool TStopsDocument::Edit(const QString& text, const std::function<void(TBusStopsDB&)>& edit,
                          const std::vector<TBusStopDescriptionPtr>& also) {
    TListState before{db_.Items(), db_.LastID()};
    // Every description's values are kept before the edit and compared after it: a database of 20,000
    // stops copies in a few milliseconds, and no edit has to say what it touches.
    std::unordered_map<const TBusStopDescription*, std::pair<TBusStopDescriptionPtr, TBusStopDescription>> old;
    old.reserve(before.items.size() + also.size());
    for (const auto& list : {std::cref(before.items), std::cref(also)})
        for (const TBusStopDescriptionPtr& stop : list.get())
            if (stop) old.try_emplace(stop.get(), stop, *stop);
    try {
        edit(db_);
    } catch (...) {
        for (auto& [raw, kept] : old) kept.first->Assign(&kept.second);
        db_.Restore(before.items, before.lastId);
        emit Changed();
        throw;
    }
    std::vector<TValueChange> values;
    for (auto& [raw, kept] : old)
        if (!SameValues(*kept.first, kept.second)) values.push_back({kept.first, std::move(kept.second), *kept.first});
    TListState after{db_.Items(), db_.LastID()};
    if (values.empty() && after.items == before.items && after.lastId == before.lastId) return false;
    undo_.push(new TStopsEditCommand(*this, text, std::move(before), std::move(after), std::move(values)));
    return true;
}

void TStopsDocument::Put(const TListState& list, const std::vector<TValueChange>& values, bool after) {
    for (const TValueChange& change : values) change.stop->Assign(after ? &change.after : &change.before);
    db_.Restore(list.items, list.lastId);
    emit Changed();
}

void TStopsDocument::Save() {
    db_.Save();
    undo_.setClean();
}

}  // namespace tablo
