#pragma once
// The file layouts of the single-file controller (device type 3): the route file MMM.dat that holds the
// three tables of each direction, and the 32-byte records of its Groups.inf and Routes.inf.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tablo {

// The built tables and the end name of one direction of a route.
struct TZolvaDirection {
    std::string endName;  // Windows-1251, at most 255 bytes
    std::string zones;    // TZonesList::Build bytes
    std::string events;   // TEventsTable::Build bytes
    std::string scripts;  // TScriptsTable::Build bytes
};

// The route file, all numbers little-endian: the direction count D (2 bytes); per direction the 32-bit
// offsets of its block, zone list, events table and scripts table; then the blocks, each the following
// direction (d + 1, 0 after the last; 1 byte), the end name's length (1 byte), the end name, the zone
// list, the events table and the scripts table. Raises TError for no direction or more than two, an end
// name longer than 255 bytes, or a file longer than 4 GiB.
std::string ZolvaRouteFile(const std::vector<TZolvaDirection>& directions);

// Groups.inf record: the 1-based group number zero-padded to 3, the name padded with spaces (or cut) to
// 28 characters, "\r". Raises TError for a number outside 0..999 (it would not fit the record).
std::string ZolvaGroupRecord(int number, std::string_view name);

// The characters of route number + "-" + route name that a Routes.inf record holds.
constexpr size_t kZolvaRouteNameField = 27;

// Routes.inf record: the route's position zero-padded to 3, number + "-" + name padded with spaces (or
// cut) to 27 characters, the two colour-code bytes; no line end. Raises TError for a position outside
// 0..999.
std::string ZolvaRouteRecord(int position, std::string_view number, std::string_view name, uint8_t colour1,
                             uint8_t colour2);

// The D00 line of a direction's events: "D00" + route number + " " + the end name centred with spaces in
// 19 - length of the number characters (0 when that is negative) + "\r". Control characters of the
// number and the name become blanks so that they cannot end the line early.
std::string ZolvaD00Line(std::string_view number, std::string_view endName);

}  // namespace tablo
