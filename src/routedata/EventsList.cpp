/*
 * Keeps one TPlayList per stop event in a fixed array. PlayList hands out a pointer into that
 * array, valid while the object lives, and Clear and Empty walk all three lists.
 */
#include "routedata/EventsList.h"

namespace tablo {

TPlayList* TEventsList::PlayList(int event) {
    return event >= 0 && event < kStopEvents ? &lists_[static_cast<size_t>(event)] : nullptr;
}

const TPlayList* TEventsList::PlayList(int event) const {
    return event >= 0 && event < kStopEvents ? &lists_[static_cast<size_t>(event)] : nullptr;
}

void TEventsList::Clear() {
    for (auto& l : lists_) l.Clear();
}

bool TEventsList::Empty() const {
    for (const auto& l : lists_)
        if (!l.Empty()) return false;
    return true;
}

}  // namespace tablo
