// Tracks for the simulated ride (tablo ride --track), read as GPX and as KML, and a ride along what was
// read over a direction of two stops.
#include "FuzzSupport.h"
#include "flashdisk/Ride.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tablo;
    static const TFlashDisk disk = [] {
        TFlashDisk d;
        d.root = fuzz::WorkFolder();
        TDiskDirection direction;
        direction.stopNames = {"A", "B"};
        const TDiskZone a{.present = true, .latMin = 55, .latMax = 55.001, .lonMin = 37, .lonMax = 37.001};
        const TDiskZone b{.present = true, .circle = true, .lat = 55.01, .lon = 37, .radius = 100};
        direction.triggers = {{.enter = -1, .exit = 0, .stop = 0},
                              {.zone = a, .enter = 1, .exit = 2, .stop = 0},
                              {.zone = b, .enter = 3, .exit = -1, .stop = 1}};
        direction.events = {{.number = 0, .sounds = {"Sounds/a.mp3"}}, {.number = 1}, {.number = 3}};
        TDiskRoute route;
        route.directions.push_back(direction);
        d.groups.push_back({.routes = {route}});
        return d;
    }();
    for (const char* name : {"track.gpx", "track.kml"}) {
        const auto file = fuzz::WriteInput(name, fuzz::Bytes(data, size));
        fuzz::Load([&] {
            TRideOptions options;
            options.track = ReadTrack(file);
            RideDirection(disk, 0, 0, 0, options);
        });
    }
    return 0;
}
