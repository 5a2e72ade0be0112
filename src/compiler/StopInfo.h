#pragma once
// The stop information files of device type 21. Its controller has no board programs; its driver display
// shows, at each stop, a small file of tagged texts in the display's own character set: the route number,
// the coming stop, the stops after it, the direction's ends and the coming stop's messages, followed by
// the installation's integral.add text. TStopInfoDirections writes one per stop and names it in the
// stop's event files with an "R" line.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tablo {

class TCompilation;
class TRoute;

// Tags of the texts of a stop information file.
enum : uint8_t {
    kStopInfoRoute = 0x01,      // route number, padded with spaces to 4 characters
    kStopInfoName = 0x02,       // the coming stop's name
    kStopInfoNameAgain = 0x03,  // the same name again
    kStopInfoEmpty6 = 0x06,     // empty
    kStopInfoLater = 0x07,      // one per stop after the coming one (at most 8)
    kStopInfoEmpty8 = 0x08,     // empty
    kStopInfoMessage = 0x09,    // one per non-empty message of the coming stop
    kStopInfoStart = 0x0B,      // the direction's start name
    kStopInfoEnd = 0x0C,        // the direction's end name
};

// At most this many stops after the coming one are listed.
constexpr size_t kStopInfoLaterStops = 8;

// Windows-1251 text in the character generator of the Cyrillic HD44780-type displays, byte by byte.
// Characters the display lacks become blanks (0x20) or 0x00 (see TaggedDisplayText).
std::string ToDisplayCharset(std::string_view text);

// One tagged text: 0x00, the tag, the text in the display character set, 0x00. A character that the
// display set maps to 0x00 is written as 0x20, so that it cannot end the text early.
std::string TaggedDisplayText(uint8_t tag, std::string_view text);

// What the stop information file of one stop shows (Windows-1251 texts).
struct TStopInfo {
    std::string routeNumber;
    std::string stopName;                 // the coming stop
    std::vector<std::string> laterStops;  // the stops after it, in order (only the first 8 are written)
    std::string startName;                // the direction's start name
    std::string endName;                  // the direction's end name
    std::array<std::string, 3> messages;  // the coming stop's messages; empty ones are left out
};

// The bytes of a stop information file: the tagged texts 01 02 03 06 07… 08 0B 0C 09…, then trailer
// (integral.add) unconverted.
std::string StopInfoFile(const TStopInfo& info, std::string_view trailer);

// The directions of device type 21: as the board-program directions (TBoardProgramDirections), without
// board programs, board lists, T lines, video playlists, city text and .di3 files. Each stop gets its
// stop information file P kkk, which shows the coming stop: the next one, or the stop itself at the end
// of the direction. The event files of the stop hold the "R" line that shows that file, then their
// sound lines.
class TStopInfoDirections {
public:
    explicit TStopInfoDirections(TCompilation& compilation) : c_(compilation) {}
    // Writes direction p of route into routeFolder and returns its Dir.inf record (empty for a direction
    // without stops).
    std::string Write(const TRoute& route, int p, const std::filesystem::path& routeFolder);

private:
    TCompilation& c_;
};

}  // namespace tablo
