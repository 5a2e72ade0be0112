// The ride on the demo compiled with the demo's profile: the stops of the route's first direction come in
// the route's order, each with its departure, approach and arrival in order, with and without a track.
#include <gtest/gtest.h>

#include "CompiledDemo.h"
#include "TestSupport.h"
#include "core/Xml.h"
#include "flashdisk/Ride.h"
#include "flashdisk/Verify.h"
#include "platform/Numbers.h"

using namespace tablo;
using namespace tablo::test;

namespace {

// The stop names of the first passage of the demo's first route, as its route file holds them.
std::vector<std::string> RouteStopNames() {
    const TXmlDocument doc = TXmlDocument::LoadFile(SourceDataDir() / "demo/WorkDir/Route1.bus");
    std::vector<std::string> names;
    const TXmlNode passage = doc.Root("Route").Child("Passages").Child("Passage");
    for (const TXmlNode& stop : passage.Child("BusStops").Children()) names.push_back(stop.ReadText("name"));
    return names;
}

// The stops and kinds of the events run, checked to come stop after stop, each stop's events in the
// order departure, approach, arrival, every stop reached with its arrival; returns the stops arrived at.
std::vector<std::string> ArrivalsInOrder(const TRide& ride) {
    std::vector<std::string> arrivals;
    int last = -1;
    for (const auto& s : ride.steps) {
        EXPECT_NE(s.event, nullptr) << s.eventNumber;
        if (!s.event) continue;
        const int order = s.stop * 3 + s.event->kind;
        EXPECT_GT(order, last) << "event " << s.eventNumber;
        last = order;
        if (s.event->kind == 2) arrivals.push_back(s.stopName);
        for (const auto& [file, present] : s.sounds) EXPECT_TRUE(present) << file;
    }
    return arrivals;
}

}  // namespace

TEST(RideDemo, StopsComeInTheRouteOrderWithAndWithoutATrack) {
    const auto& demo = CompiledDemo("Tablo");
    std::vector<TDiskFinding> findings;
    const TFlashDisk disk = ReadFlashDisk(demo.disk, demo.device, findings);
    const std::vector<std::string> names = RouteStopNames();
    ASSERT_GE(names.size(), 3u);

    const TRide ride = RideDirection(disk, 0, 0, 0, {});
    EXPECT_TRUE(ride.problems.empty()) << ride.problems.front();
    ASSERT_FALSE(ride.steps.empty());
    EXPECT_TRUE(ride.steps.front().start);
    EXPECT_EQ(ride.steps.front().stop, 0);
    EXPECT_EQ(ArrivalsInOrder(ride), names);

    // A GPX track through the stop points, 4 m north of each, a minute apart.
    std::string gpx = R"(<?xml version="1.0"?><gpx version="1.1"><trk><trkseg>)";
    int minute = 0;
    const auto& direction = disk.Route(0, 0)->directions[0];
    for (const auto& t : direction.triggers) {
        if (!t.zone.present) continue;
        gpx += "<trkpt lat=\"" + FormatReal(t.zone.CentreLat() + 4 / 111194.928, 7) + "\" lon=\"" +
               FormatReal(t.zone.CentreLon(), 7) + "\"><time>2024-05-01T" + ZeroPadded(10 + minute / 60, 2) + ":" +
               ZeroPadded(minute % 60, 2) + ":00Z</time></trkpt>";
        ++minute;
    }
    gpx += "</trkseg></trk></gpx>";
    TempDir dir;
    WriteFile(dir / "trip.gpx", gpx);
    TRideOptions options;
    options.track = ReadTrack(dir / "trip.gpx");
    const TRide tracked = RideDirection(disk, 0, 0, 0, options);
    EXPECT_TRUE(tracked.problems.empty()) << tracked.problems.front();
    EXPECT_EQ(ArrivalsInOrder(tracked), names);
    ASSERT_EQ(tracked.steps.size(), ride.steps.size());
    for (size_t i = 0; i < ride.steps.size(); ++i) EXPECT_EQ(tracked.steps[i].eventNumber, ride.steps[i].eventNumber);
    EXPECT_GT(tracked.steps.back().time, 60);
}

TEST(RideDemo, EveryGenerationRidesTheStopsInOrder) {
    const std::vector<std::string> names = RouteStopNames();
    for (const char* profile : {"device3", "device7", "device20", "device21", "device22"}) {
        const auto& demo = CompiledDemo(profile);
        std::vector<TDiskFinding> findings;
        const TFlashDisk disk = ReadFlashDisk(demo.disk, demo.device, findings);
        const TRide ride = RideDirection(disk, 0, 0, 0, {});
        EXPECT_TRUE(ride.problems.empty()) << profile << ": " << ride.problems.front();
        ASSERT_FALSE(ride.steps.empty()) << profile;
        EXPECT_TRUE(ride.steps.front().start) << profile;
        // The panels' event lists cut a stop's name to 22 characters.
        std::vector<std::string> expected = names;
        if (std::string(profile) == "device7")
            for (auto& n : expected) n = n.substr(0, 22);
        EXPECT_EQ(ArrivalsInOrder(ride), expected) << profile;
    }
}
