#pragma once
// The zone triggers of one direction of the single-file controller (device type 3): which GPS zone
// starts which event. Each numbered event of a stop (0 departure towards it, 1 approach, 2 arrival)
// adds records to the direction's zone list:
//   departure: (current zone, its enter event, this event as exit), then the state is reset;
//   approach:  the pending record first (when it has an enter event), then (approach zone, this event,
//              none), then the state is reset;
//   arrival:   the pending record first (when it has an enter event), then the arrival zone becomes
//              pending with this event as enter; a later departure supplies its exit.
// After the three events of a stop the current zone is the stop's arrival zone; at the end of the
// direction the pending record (when it has an enter event) is added.
#include <cstdint>

#include "compiler/CompiledTables.h"
#include "routedata/CoordsList.h"

namespace tablo {

class TZolvaZoneTriggers {
public:
    // The list must outlive this object. Starts with the state of a new direction.
    explicit TZolvaZoneTriggers(TZonesList& zones);

    // State of a new direction: zone 17 × 0xFF, no enter or exit event.
    void Reset();
    // A numbered event (0, 1 or 2; others are ignored) of a stop with its approach and arrival zones.
    void OnEvent(int event, uint16_t number, const TZoneRecord& approach, const TZoneRecord& arrival);
    // After the three events of a stop.
    void EndOfStop(const TZoneRecord& arrival);
    // After the last stop: adds the pending record when it has an enter event.
    void Finish();

private:
    void FlushPending();

    TZonesList& zones_;
    TZoneRecord zone_{};
    uint16_t enter_ = kNoEvent;
    uint16_t exit_ = kNoEvent;
};

}  // namespace tablo
