// The simulated ride on hand-built disks: which crossing runs which event, in which order, and what it
// reports.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestSupport.h"
#include "flashdisk/Ride.h"
#include "platform/Error.h"

using namespace tablo;
using namespace tablo::test;

namespace {

constexpr double kDeg = 111194.928;  // metres per degree of latitude
constexpr double kLat0 = 55.0, kLon = 37.0, kStopStep = 0.01;

double StopLat(int k) { return kLat0 + kStopStep * k; }

// A box of radius r metres around a point, as the zone records hold it.
TDiskZone Box(double lat, double lon, double r) {
    const double dLat = r / kDeg, dLon = r / (kDeg * std::cos(lat * 3.14159265358979323846 / 180));
    return {.present = true, .latMin = lat - dLat, .latMax = lat + dLat, .lonMin = lon - dLon, .lonMax = lon + dLon};
}

TZoneTrigger Trigger(TDiskZone zone, int enter, int exit, int stop) {
    return {.zone = zone, .enter = enter, .exit = exit, .stop = stop, .source = "0.dir, запись"};
}

// Three stops 1.1 km apart northwards, as a direction is compiled: the start record (departure towards
// stop 0), the arrival zone of stop 0, then for stops 1 and 2 an approach zone of 200 m and an arrival
// zone of 50 m; leaving an arrival zone departs towards the next stop.
TFlashDisk Model(const std::filesystem::path& root) {
    TFlashDisk disk;
    disk.root = root;
    TDiskDirection d;
    d.stopNames = {"A", "B", "C"};
    d.triggers = {Trigger({}, -1, 0, 0),
                  Trigger(Box(StopLat(0), kLon, 50), 1, 2, 0),
                  Trigger(Box(StopLat(1), kLon, 200), 3, -1, 1),
                  Trigger(Box(StopLat(1), kLon, 50), 4, 5, 1),
                  Trigger(Box(StopLat(2), kLon, 200), 6, -1, 2),
                  Trigger(Box(StopLat(2), kLon, 50), 7, -1, 2)};
    const int stops[] = {0, 0, 1, 1, 1, 2, 2, 2};
    const int kinds[] = {0, 2, 0, 1, 2, 0, 1, 2};
    for (int n = 0; n < 8; ++n)
        d.events.push_back(
            {.number = n, .source = "000" + std::to_string(n) + ".evt", .stop = stops[n], .kind = kinds[n]});
    d.events[0].boards = {{0, "001/000/00000",
                           "\x10"
                           "A"}};
    d.events[4].boards = {{1, "001/000/01001",
                           "\x08"
                           "B"},
                          {0, "001/000/00001",
                           "\x10"
                           "C"}};
    d.events[4].sounds = {"Sounds/a.mp3", "Sounds/b.mp3"};
    d.events[4].schedule = true;
    TDiskRoute route;
    route.directions.push_back(std::move(d));
    disk.groups.push_back({.number = 1, .routes = {route}});
    return disk;
}

TDiskDirection& Direction(TFlashDisk& disk) { return disk.groups[0].routes[0].directions[0]; }

struct TRideCase {
    const char* name;
    std::function<void(TFlashDisk&, TRideOptions&)> change;
    std::vector<int> events;  // in the order run
    std::string entering;     // per event: 's' start, 'i' entering, 'o' leaving
    std::vector<std::string> problems;
};

}  // namespace

TEST(Ride, RunsTheEventsOfTheZonesCrossed) {
    const double side = 0.005;  // 320 m east of the stops: outside every zone
    const std::vector<TRideCase> cases = {
        {"along the zones", [](TFlashDisk&, TRideOptions&) {}, {0, 1, 2, 3, 4, 5, 6, 7}, "sioiioii", {}},
        {"the start as an event no trigger names, as the panels keep it",
         [](TFlashDisk& disk, TRideOptions&) {
             auto& d = Direction(disk);
             d.triggers.erase(d.triggers.begin());
         },
         {0, 1, 2, 3, 4, 5, 6, 7},
         "sioiioii",
         {}},
        {"a track that passes stop 1 by",
         [&](TFlashDisk&, TRideOptions& o) {
             o.track = {{StopLat(0), kLon, -1}, {StopLat(1), kLon + side, -1}, {StopLat(2), kLon, -1}};
         },
         {0, 1, 2, 6, 7},
         "sioii",
         {"остановка 1 «B» (0.dir, запись): поездка не прошла через зону, события 0003 не выполнены",
          "остановка 1 «B» (0.dir, запись): поездка не прошла через зону, события 0004, 0005 не выполнены"}},
        {"an event the disk lacks",
         [](TFlashDisk& disk, TRideOptions&) { Direction(disk).triggers[2].enter = 9; },
         {0, 1, 2, 9, 4, 5, 6, 7},
         "sioiioii",
         {"остановка 1 «B» (0.dir, запись): событие 0009 не найдено на диске"}},
        {"leaving runs before entering at one sample, whatever the record order",
         [](TFlashDisk& disk, TRideOptions& o) {
             // Zone X (record 0) begins a hair north of where zone Y (record 1) ends.
             auto& d = Direction(disk);
             TDiskZone y = Box(StopLat(0), kLon, 50), x = y;
             x.latMin = y.latMax + 1e-9;
             x.latMax = y.latMax + 0.001;
             d.triggers = {Trigger(x, 3, -1, 1), Trigger(y, 1, 2, 0)};
             o.track = {{StopLat(0), kLon, -1}, {StopLat(0) + 0.002, kLon, -1}};
         },
         {0, 1, 2, 3},  // event 0, named by no record now, runs at the start
         "sioi",
         {}},
        {"a stop without a point",
         [](TFlashDisk& disk, TRideOptions&) {
             auto& d = Direction(disk);
             d.triggers[2].zone = {};
             d.triggers[3].zone = {};
         },
         {0, 1, 2, 6, 7},
         "sioii",
         {"остановка 1 «B» (0.dir, запись): зоны нет, события 0003 не выполняются",
          "остановка 1 «B» (0.dir, запись): зоны нет, события 0004, 0005 не выполняются"}},
        {"a track far from every zone",
         [](TFlashDisk&, TRideOptions& o) {
             o.track = {{10, 10, -1}, {10.1, 10, -1}};
         },
         {0},
         "s",
         {"поездка не вошла ни в одну зону"}},
        {"a direction without records: no event runs",
         [](TFlashDisk& disk, TRideOptions&) { Direction(disk).triggers.clear(); },
         {},
         "",
         {"в направлении нет ни одной зоны"}},
        {"a direction without zones",
         [](TFlashDisk& disk, TRideOptions&) {
             auto& d = Direction(disk);
             d.triggers.resize(1);
         },
         {0},
         "s",
         {"в направлении нет ни одной зоны"}},
    };
    TempDir root;
    for (const auto& c : cases) {
        TFlashDisk disk = Model(root.path());
        TRideOptions options;
        c.change(disk, options);
        const TRide ride = RideDirection(disk, 0, 0, 0, options);
        std::vector<int> events;
        std::string entering;
        for (const auto& s : ride.steps) {
            events.push_back(s.eventNumber);
            entering += s.start ? 's' : s.entering ? 'i' : 'o';
        }
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_EQ(entering, c.entering) << c.name;
        EXPECT_EQ(ride.problems, c.problems) << c.name;
    }
}

TEST(Ride, StepsCarryStopsProgramsSoundsAndTimes) {
    TempDir root;
    WriteFile(root / "Sounds/a.mp3", "ID3");
    const TFlashDisk disk = Model(root.path());
    TRideOptions options;
    options.speedKmh = 36;  // 10 m/s
    const TRide ride = RideDirection(disk, 0, 0, 0, options);
    ASSERT_EQ(ride.steps.size(), 8u);
    const TRideStep& s = ride.steps[4];
    EXPECT_EQ(s.eventNumber, 4);
    EXPECT_EQ(s.stop, 1);
    EXPECT_EQ(s.stopName, "B");
    ASSERT_NE(s.event, nullptr);
    EXPECT_EQ(s.trigger, 3);
    // The arrival zone of stop 1 begins 50 m before its centre, 1111.95 m north of stop 0: 1061.95 m
    // at 10 m/s, sampled every 5 m (0.5 s).
    EXPECT_GE(s.time, 106.19);
    EXPECT_LE(s.time, 106.70);
    EXPECT_NEAR(s.lat, StopLat(1) - 50 / kDeg, 5 / kDeg);
    ASSERT_EQ(s.switched.size(), 2u);
    EXPECT_EQ(s.switched[0].source, "001/000/01001");
    EXPECT_EQ(s.inForce[0], "\x10"
                            "C");
    EXPECT_EQ(s.inForce[1], "\x08"
                            "B");
    EXPECT_EQ(ride.steps[3].inForce[0], "\x10"
                                        "A");
    EXPECT_EQ(ride.steps[3].inForce[1], "");
    const std::vector<std::pair<std::string, bool>> sounds = {{"Sounds/a.mp3", true}, {"Sounds/b.mp3", false}};
    EXPECT_EQ(s.sounds, sounds);
    EXPECT_TRUE(s.schedule);
    EXPECT_FALSE(ride.steps[3].schedule);

    // A track with times: stop 0 at 0 s and stop 1 at 200 s puts the arrival at 200 × 1061.95 / 1111.95.
    options.track = {{StopLat(0), kLon, 0}, {StopLat(1), kLon, 200}};
    const TRide timed = RideDirection(disk, 0, 0, 0, options);
    ASSERT_GE(timed.steps.size(), 5u);
    EXPECT_EQ(timed.steps[4].eventNumber, 4);
    EXPECT_NEAR(timed.steps[4].time, 191.0, 1.0);
}

TEST(Ride, RefusesWhatTheDiskHasNot) {
    TempDir root;
    const TFlashDisk disk = Model(root.path());
    for (auto [g, r, p] : {std::tuple{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}})
        EXPECT_THROW(RideDirection(disk, g, r, p, {}), TError) << g << r << p;
}
