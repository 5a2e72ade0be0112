#pragma once
// A simulated trip on a compiled disk: the bus drives along a track (or along the stop points of the
// direction's zones), and every zone crossing runs the event the controller would run.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "flashdisk/FlashDisk.h"

namespace tablo {

struct TTrackPoint {
    double lat = 0;
    double lon = 0;
    double time = -1;  // seconds from the track's start when the track has times, else -1
};

// Reads a GPX (trk/trkpt, else rte/rtept) or KML (LineString coordinates, else Point placemarks) track,
// by the file's extension. Raises TError naming the file when it holds no track or is damaged.
std::vector<TTrackPoint> ReadTrack(const std::filesystem::path& file);

struct TRideOptions {
    double speedKmh = 30;            // speed where the track has no times
    std::vector<TTrackPoint> track;  // empty: drive along the stop points of the zones in order
};

// One crossing that ran an event.
struct TRideStep {
    double time = 0;  // seconds from the start
    double lat = 0, lon = 0;
    int stop = -1;         // the stop of the direction, -1 when not known
    std::string stopName;  // Windows-1251
    bool entering = true;  // entering the zone, or leaving it
    bool start = false;    // run as the trip begins: the direction's first record, which has no zone
    int trigger = -1;      // the trigger record that ran it (position in the direction's triggers), or -1
    int eventNumber = -1;
    const TDiskEvent* event = nullptr;                 // points into the disk
    std::vector<TBoardSwitch> switched;                // the programs this event switched on
    std::array<std::string, kBoardCount> inForce;      // every board's program after the event
    std::vector<std::pair<std::string, bool>> sounds;  // files played in order; false: missing on the disk
    bool schedule = false;                             // the day's schedule sound is played after them
};

struct TRide {
    std::vector<TRideStep> steps;
    std::vector<std::string> problems;  // UTF-8: events named but absent, a trip that found no zone...
};

// Rides direction of the route (positions from 0). Raises TError when the disk has no such group, route
// or direction.
TRide RideDirection(const TFlashDisk& disk, int group, int route, int direction, const TRideOptions& options);

}  // namespace tablo
