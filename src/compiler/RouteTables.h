#pragma once
// The route folders of the full set (device types 2, 20, 21, 22): the byte forms (the zone trigger
// record of a direction's .dir file, the colour suffix of a board program, the board table of device
// type 22, the clean-up of texts that go into line-oriented device files), the event files of a
// direction (TDirectionEvents), the board-program directions (TBoardProgramDirections), the single-folder
// directions of device type 0 (TSingleFolderDirections) and the route folder as a whole (TFullSetRoutes).
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/Compilation.h"
#include "compiler/StopInfo.h"
#include "routedata/CoordsList.h"

namespace tablo {

struct TBoardProfile;
class TBusStop;
class TRoute;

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
    TDirectionEvents(TCompilation& compilation, const TRoute& route, int p, const std::filesystem::path& routeFolder);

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

    TCompilation& c_;
    const TRoute& route_;
    int p_;
    std::string pText_;
    std::filesystem::path folder_;
    std::string storedFolder_;  // folder_ for the smart folder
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

// The directions of a full set with board programs (device types 2, 20, 22): per direction the event
// files with their command lines ("T" lines naming the boards' current programs) and sound lines, the
// zone triggers, the name lists (P.dnf, P.di3), the stops' video playlists (UseVideo) and the city text
// (UseSpCity). Device types 2 and 20 write each board program as a file P b NNN (20 names in an event
// only the boards whose program changed); device type 22 numbers the programs over all directions of
// the route and keeps them for the route's board tables.
class TBoardProgramDirections {
public:
    TBoardProgramDirections(TCompilation& compilation, TStopPrograms stopPrograms, uint8_t deviceType);

    // Writes direction p of route into routeFolder and returns its Dir.inf record (empty for a direction
    // without stops). Direction 0 starts a route: the board tables of device type 22 start anew.
    std::string Write(const TRoute& route, int p, const std::filesystem::path& routeFolder);
    // Device type 22: writes b.tab for every board with programs (BoardTable) and empties the tables.
    void WriteBoardTables(const std::filesystem::path& routeFolder);

private:
    struct TDirection;
    void AddProgram(TDirection& d, int b, const std::string& entry);
    void StartPrograms(TDirection& d, const TTabProgs& first);
    void WriteStop(TDirection& d, int k, TTabProgs programs);
    // Takes the event's new programs; true when the boards' command lines changed (or were none yet).
    bool TakePrograms(TDirection& d, const TTabProgs& programs, int j);
    void RebuildCommandLines(TDirection& d);
    std::string FinishDirection(TDirection& d);

    TCompilation& c_;
    TStopPrograms stopPrograms_;
    bool programFiles_;      // device types 2 and 20: one file per program
    bool boardChangesOnly_;  // device type 20
    // Device type 22: the programs of each board over the route's directions so far.
    std::array<std::vector<std::string>, kBoardCount> tables_;
};

// A route folder of the full set: its directions by the device type's writer (board programs, or stop
// information for device type 21), then what the route adds after them: the board tables of device type
// 22, the route's messages (Messages.txt, UseDisplay: the project's messages and those of every route
// compiled so far, each once) and video playlist (Global.pls, UseVideo), Dir.inf and the folder's
// manifest.
class TFullSetRoutes {
public:
    TFullSetRoutes(TCompilation& compilation, TStopPrograms stopPrograms, uint8_t deviceType);

    // The messages every Messages.txt starts with (a message string is a GUID and a text: the message
    // database's current text wins; a string that is no message is taken as it stands).
    void StartMessages(const std::vector<std::string>& projectMessages);
    void ClearMessages() { messages_.clear(); }

    // Direction p of route (Dir.inf record, empty for a direction without stops).
    std::string Direction(const TRoute& route, int p, const std::filesystem::path& routeFolder);
    // What the route adds after its directions; dirRecords is Dir.inf.
    void Finish(const TRoute& route, const std::filesystem::path& routeFolder, const std::string& dirRecords);

private:
    void AppendMessageTexts(const std::vector<std::string>& messages);

    TCompilation& c_;
    uint8_t deviceType_;
    TBoardProgramDirections programs_;
    TStopInfoDirections stopInfo_;
    std::vector<std::string> messages_;
};

// The single-folder set (device type 0): the route's folder (its number) holds per direction, stop,
// event (departure 0, arrival 2) and board the board's current program, P b KK E.tab, framed.
class TSingleFolderDirections {
public:
    TSingleFolderDirections(TCompilation& compilation, TStopPrograms stopPrograms);
    // Writes direction p of route; the route's folder is made even for a direction without stops.
    void Write(const TRoute& route, int p);

private:
    TCompilation& c_;
    TStopPrograms stopPrograms_;
};

}  // namespace tablo
