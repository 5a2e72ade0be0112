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
struct TCompilerContext;
class TBusStop;
class TRoute;
class TSmartDir;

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

// The event files, zone triggers and .dnf name list of one direction of a full set, filled stop by stop
// and event by event. Both direction variants (board programs, stop information) write through it; what
// an event file says besides its display lines is the variant's.
class TDirectionEvents {
public:
    // Direction p (which has stops) of route, written into routeFolder.
    TDirectionEvents(TSmartDir& smart, const TCompilerContext& context, const TRoute& route, int p,
                     std::string routeFolder);

    // The direction's end name: its first-language end name, or the name of its last stop.
    const std::string& EndName() const { return endName_; }
    // Starts stop k of the direction: its first-language name enters the .dnf list. Raises
    // "Несуществующая остановка" when the direction has no stop k.
    const TBusStop& BeginStop(int k);
    // Gives event j (0 departure, 1 approach, 2 arrival) of the current stop the next event file.
    // content is the variant's lines of the event; the file is written when the next event arrives,
    // with that event's display part (display lines, D00 line, label) before the content of the
    // direction's first file and after the content of every later one. Returns the file's number
    // (zero-padded to 4). Raises TError when the direction would need more than 1000 files.
    std::string AddEvent(const TBusStop& stop, int j, const std::string& display, const std::string& content);
    // Ends a stop: its arrival zone stays the zone of the next departure trigger.
    void EndStop(const TBusStop& stop);
    // Writes the last event file (with the end label), P.dir, P.dnf and the direction's extra sounds
    // (UseExtSound); returns the Dir.inf record.
    std::string Finish();

private:
    void FlushTrigger();

    TSmartDir& smart_;
    const TCompilerContext& ctx_;
    const TRoute& route_;
    int p_;
    std::string pText_;
    std::string folder_;
    std::string endName_;
    std::string d00_;
    int counter_;
    std::string pendingName_, pendingContent_;
    bool pending_ = false, firstPending_ = true;
    TZoneRecord zone_;
    std::string enter_, exit_;
    std::string triggers_;
    std::string dnf_;
};

}  // namespace tablo
