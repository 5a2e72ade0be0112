#pragma once
// What a compiled flash disk holds, as the controller meets it. The disk's own readers fill it from the
// files (they share no code with the compiler's writers beyond the archive reader, the checksums and the
// format constants), whatever the controller generation; `tablo verify` checks it, `tablo ride` replays a
// trip on it and the editor shows both.
//
// Texts read from the disk (names, display lines, file names) stay in Windows-1251, as everywhere in
// memory; the findings are the program's own messages in UTF-8, like TError.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/DeviceProfile.h"

namespace tablo {

class TFontsLib;

// How the controller generation lays out the disk.
enum class TDiskLayout {
    Unknown,
    FullSet,      // ZOLVASYS, group and route folders, event files (2, 20, 21, 22)
    TableSet,     // one folder of board tables per route number, Fonts.dat at the root (0)
    RouteFiles,   // one binary file per route in the group folders (3)
    PanelEvents,  // one event-list text per route of the first group and Fonts.evt (7)
};

// Where in the project a finding or an event belongs: positions from 0, -1 when not known.
struct TDiskPlace {
    int group = -1;
    int route = -1;
    int direction = -1;
    int stop = -1;
    friend bool operator==(const TDiskPlace&, const TDiskPlace&) = default;
};

enum class TFindingLevel { Error, Warning };

// One problem: the file (relative to the disk's root, "/" between folders), what is wrong and where in
// the file ("запись 3", "строка 12", "байт 40"; may be empty).
struct TDiskFinding {
    TFindingLevel level = TFindingLevel::Error;
    std::string file;   // UTF-8
    std::string what;   // UTF-8
    std::string where;  // UTF-8
    TDiskPlace place;
};

// Where a trigger fires. A box in degrees (zone records), or a circle around a centre (event lists of
// the panels); absent when the stop has no point.
struct TDiskZone {
    bool present = false;
    bool circle = false;
    double latMin = 0, latMax = 0, lonMin = 0, lonMax = 0;  // the box; lonMin > lonMax when it wraps
    double lat = 0, lon = 0, radius = 0;                    // the circle: centre in degrees, radius in metres
    int azimuth = -1;                                       // direction of travel in degrees, -1 none

    bool Contains(double latitude, double longitude) const;
    // The centre of the box or circle.
    double CentreLat() const;
    double CentreLon() const;
};

// A board program that an event switches on.
struct TBoardSwitch {
    int board = 0;
    std::string source;   // where the program was read (UTF-8): its file, or table + entry ("2.tab, запись 5")
    std::string program;  // the program bytes the board plays (board width byte first, no colour suffix)
};

// One event of a direction: what the controller does when a trigger runs it.
struct TDiskEvent {
    int number = 0;                    // the number the triggers name
    std::string source;                // where it was read (file, or file + record), UTF-8
    int stop = -1;                     // the stop of the direction it belongs to, -1 when not known
    int kind = -1;                     // 0 departure towards the stop, 1 approach, 2 arrival, -1 not known
    std::vector<std::string> display;  // driver-display lines in order ("D10" + text), Windows-1251
    std::vector<TBoardSwitch> boards;  // in the order the event names them
    std::vector<std::string> sounds;   // files under the root ("Sounds/NAME.mp3", UTF-8), in play order
    bool schedule = false;             // plays the day's schedule sound
    std::string stopInfo;              // the stop information file it shows (device 21), or empty
};

// A zone tied to events: the controller runs `enter` when the bus enters the zone and `exit` when it
// leaves it (-1: nothing).
struct TZoneTrigger {
    TDiskZone zone;
    int enter = -1;
    int exit = -1;
    int stop = -1;       // the stop whose zone it is, -1 when not known
    std::string source;  // file + record, UTF-8
};

struct TDiskDirection {
    int number = 0;
    std::string endName;                 // Windows-1251
    int next = 0;                        // the direction that follows it
    std::vector<std::string> stopNames;  // in stop order, when the disk names them (Windows-1251)
    std::vector<TZoneTrigger> triggers;  // in file order
    std::vector<TDiskEvent> events;      // in number order

    const TDiskEvent* Event(int number) const;
};

struct TDiskRoute {
    int position = 0;    // in its group
    std::string folder;  // relative to the root, UTF-8 ("001/000"), or the route's file
    std::string title;   // number + "-" + name as the records hold it, Windows-1251
    std::vector<TDiskDirection> directions;
};

struct TDiskGroup {
    int number = 0;      // as the records count (from 1)
    std::string name;    // Windows-1251
    std::string folder;  // relative to the root, UTF-8
    std::vector<TDiskRoute> routes;
};

struct TFlashDisk {
    std::filesystem::path root;
    TDiskLayout layout = TDiskLayout::Unknown;
    DeviceProfile profile;  // the boards the disk was checked against
    std::vector<TDiskGroup> groups;
    std::shared_ptr<TFontsLib> fonts;  // the fonts of Fonts.dat (or Fonts.evt), null when unreadable

    const TDiskRoute* Route(int group, int route) const;  // positions from 0; null when absent
};

}  // namespace tablo
