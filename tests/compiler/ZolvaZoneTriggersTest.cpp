// The zone triggers of a direction of the single-file controller, record by record.
#include <gtest/gtest.h>

#include <vector>

#include "compiler/ZolvaZoneTriggers.h"

namespace tablo {
namespace {

// Every byte of the record is set to one value, so a whole zone can be compared through a single
// marker byte.
TZoneRecord Zone(uint8_t fill) {
    TZoneRecord z;
    z.fill(fill);
    return z;
}

struct Rec {
    uint8_t fill;
    uint16_t enter;
    uint16_t exit;
};

// The count is asserted first so that At is never indexed past the end of the list.
void ExpectRecords(const TZonesList& zones, const std::vector<Rec>& expected) {
    ASSERT_EQ(zones.Count(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& r = zones.At(static_cast<int>(i));
        EXPECT_EQ(r.zone, Zone(expected[i].fill)) << i;
        EXPECT_EQ(r.enter, expected[i].enter) << i;
        EXPECT_EQ(r.exit, expected[i].exit) << i;
    }
}

// Stop A: approach zone 0xA1, arrival 0xA2; stop B: 0xB1, 0xB2. No zone: 0xFF.
struct Stop {
    TZoneRecord approach, arrival;
};
const Stop kA{Zone(0xA1), Zone(0xA2)};
const Stop kB{Zone(0xB1), Zone(0xB2)};

// The first event at a stop (j = 0) closes the previous arrival zone, or the no-zone record at the
// start. So A's arrival is entered by 2 and left by 3, B's first event. B's arrival gets no exit
// because nothing follows it.
TEST(ZolvaZoneTriggersTest, EveryEventNumbered) {
    TZonesList zones;
    TZolvaZoneTriggers t(zones);
    uint16_t n = 0;
    for (const Stop* s : {&kA, &kB}) {
        for (int j = 0; j < 3; ++j) t.OnEvent(j, n++, s->approach, s->arrival);
        t.EndOfStop(s->arrival);
    }
    t.Finish();
    ExpectRecords(zones,
                  {{0xFF, kNoEvent, 0}, {0xA1, 1, kNoEvent}, {0xA2, 2, 3}, {0xB1, 4, kNoEvent}, {0xB2, 5, kNoEvent}});
}

// A has no approach event, so only its arrival zone gets a record. B has no j = 0 event, so A's
// arrival record keeps kNoEvent as its exit.
TEST(ZolvaZoneTriggersTest, ADepartureWithoutTextLeavesTheArrivalToTheApproach) {
    TZonesList zones;
    TZolvaZoneTriggers t(zones);
    t.OnEvent(0, 0, kA.approach, kA.arrival);
    t.OnEvent(2, 1, kA.approach, kA.arrival);
    t.EndOfStop(kA.arrival);
    // Stop B: no departure event; approach 2, arrival 3.
    t.OnEvent(1, 2, kB.approach, kB.arrival);
    t.OnEvent(2, 3, kB.approach, kB.arrival);
    t.EndOfStop(kB.arrival);
    t.Finish();
    ExpectRecords(zones, {{0xFF, kNoEvent, 0}, {0xA2, 1, kNoEvent}, {0xB1, 2, kNoEvent}, {0xB2, 3, kNoEvent}});
}

// EndOfStop and Finish with nothing pending add no record, and event kind 7 adds nothing. An
// approach event after a Finish still yields its record.
TEST(ZolvaZoneTriggersTest, NothingPendingAddsNothingAtTheEnd) {
    TZonesList zones;
    TZolvaZoneTriggers t(zones);
    t.EndOfStop(kA.arrival);
    t.Finish();
    t.OnEvent(1, 0, kA.approach, kA.arrival);
    t.OnEvent(7, 1, kA.approach, kA.arrival);
    t.Finish();
    ExpectRecords(zones, {{0xA1, 0, kNoEvent}});
}

}  // namespace
}  // namespace tablo
