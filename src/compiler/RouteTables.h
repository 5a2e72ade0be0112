#pragma once
// The route compiler's byte forms: the zone trigger record of a direction's .dir file, the colour suffix
// of a board program, the board table of device type 22, and the clean-up of texts that go into
// line-oriented device files. TCompiler::CompileDirection and TCompiler::FinishRoute (RouteTables.cpp)
// build the route folder from them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "routedata/CoordsList.h"

namespace tablo {

struct TBoardProfile;

// Bytes below 0x20 become blanks, so that a name cannot end a command line or start another one.
std::string LineSafeText(std::string_view text);

// One 32-byte record of P.dir: the zone, 0x00, the enter event (4 characters), 0x00, the exit event
// (4 characters), five NUL bytes.
std::string ZoneTriggerRecord(const TZoneRecord& zone, const std::string& enter, const std::string& exit);

// The suffix after a program of a colour board: the board's colour word in device form, most
// significant byte first, then 0xFF for a number-section board or the section width. Empty for a
// monochrome board, and for a first program (firstProgram) whose four colour bytes are all zero.
std::string BoardColorSuffix(const TBoardProfile& board, uint32_t deviceColor, bool firstProgram);

// The board table of device type 22: entry count (2 bytes), then per entry its offset from the start of
// the file (3 bytes) and length (2 bytes), all big-endian, then the entries.
std::string BoardTable(const std::vector<std::string>& entries);

// The driver display's lines of a stop: "D10" + first line centred in 20 + "\r" + "D20" + second line
// centred in 20 + "\r", the name split into two lines as the display shows it.
std::string StopDisplayLines(const std::string& name);

// The label line of an event (0 departure, 1 approach, 2 arrival, 3 end of the direction).
std::string EventLabelLine(int index);

}  // namespace tablo
