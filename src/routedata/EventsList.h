#pragma once
// The three announcement playlists of a stop occurrence, one per stop event: 0 "Отправка к остановке",
// 1 "Приближение к остановке", 2 "Остановка".
#include <array>

#include "routedata/PlayList.h"

namespace tablo {

constexpr int kStopEvents = 3;  // departure towards the stop, approach, arrival

class TEventsList {
public:
    // Null for an index outside 0..2.
    TPlayList* PlayList(int event);
    const TPlayList* PlayList(int event) const;
    void Clear();
    void Assign(const TEventsList& other) { lists_ = other.lists_; }
    bool Empty() const;

    friend bool operator==(const TEventsList&, const TEventsList&) = default;

private:
    std::array<TPlayList, kStopEvents> lists_;
};

}  // namespace tablo
