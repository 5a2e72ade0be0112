/*
 * Turns each stop's numbered events into records of the shared zone list, keeping one pending
 * record (zone, enter and exit event) between calls. Departure and approach write records and
 * reset the pending state. Arrival starts a new pending record, and Finish writes whatever is
 * still pending at the end of the direction.
 */
#include "compiler/ZolvaZoneTriggers.h"

namespace tablo {

TZolvaZoneTriggers::TZolvaZoneTriggers(TZonesList& zones) : zones_(zones) { Reset(); }

void TZolvaZoneTriggers::Reset() {
    zone_ = NoZoneRecord();
    enter_ = kNoEvent;
    exit_ = kNoEvent;
}

void TZolvaZoneTriggers::FlushPending() {
    if (enter_ != kNoEvent) zones_.Add(zone_, enter_, exit_);
}

void TZolvaZoneTriggers::OnEvent(int event, uint16_t number, const TZoneRecord& approach, const TZoneRecord& arrival) {
    switch (event) {
        case 0:
            // Unlike FlushPending, a departure writes the record even when no enter event is
            // pending.
            zones_.Add(zone_, enter_, number);
            Reset();
            break;
        case 1:
            FlushPending();
            zones_.Add(approach, number, kNoEvent);
            Reset();
            break;
        case 2:
            FlushPending();
            zone_ = arrival;
            enter_ = number;
            exit_ = kNoEvent;
            break;
        default: break;
    }
}

void TZolvaZoneTriggers::EndOfStop(const TZoneRecord& arrival) { zone_ = arrival; }

void TZolvaZoneTriggers::Finish() {
    FlushPending();
    Reset();
}

}  // namespace tablo
