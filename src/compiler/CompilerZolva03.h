#pragma once
// The compilation for the single-file controller (device type 3). Each route becomes one binary file,
// NNN\MMM.dat, that holds per direction its zone triggers, its event texts and its board programs as
// the three compiled tables; the group folders get their own 32-byte Routes.inf records, ZOLVASYS its
// Groups.inf and Fonts.dat, Sounds the used sounds under their device names. Unlike the full set it
// empties every folder it writes (ZOLVASYS, Sounds, the group folders) before writing it, after checking
// that no source of the compilation lies inside it. The whole new set is built in memory first and
// checked against the room on the disk, so that neither a failed route nor a full disk leaves the flash
// disk without its old set.
//
// An event text is the command lines of every board that has a current program ("T" + board + index
// zero-padded to 4 + "\r"), the sound lines ("P" + device name + "\r"), and the display lines of the
// event that follows it: the stop name lines, the D00 line and the label of the following event (in
// front of the text for a direction's first event, after it otherwise; the last event of a direction
// ends with the label "Конечная").
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/Compilation.h"
#include "compiler/CompiledTables.h"
#include "compiler/ScriptData.h"
#include "compiler/ZolvaLayout.h"
#include "compiler/ZolvaOutputFolder.h"

namespace tablo {

class TRoute;

class TCompilerZolva03 {
public:
    // Everything given outlives the generator; the compilation's sounds are made by Run (or ScanSounds
    // for a route compiled on its own).
    TCompilerZolva03(TCompilation& compilation, TStopPrograms stopPrograms);
    ~TCompilerZolva03();
    TCompilerZolva03(const TCompilerZolva03&) = delete;
    TCompilerZolva03& operator=(const TCompilerZolva03&) = delete;

    // The whole compilation. Raises TError with the system's message; an error found before the first
    // folder is emptied (a route, the fonts, too little room) leaves the output as it was, a later one
    // keeps what was written. data.nfo (display or server) always says "no calendar": the single-file
    // controller keeps no schedule.
    void Run();

    // The built tables of direction d of a loaded route (empty tables and name for a direction without
    // stops). Needs the compilation's sound list.
    TZolvaDirection CompileDirection(const TRoute& route, int d);
    // The route file MMM.dat of a loaded route: one direction, or two when the second has a stop.
    std::string RouteFile(const TRoute& route);
    // How the room left on the output's disk is learnt (the disk is asked unless replaced).
    TDiskSpaceProbe DiskSpace = DiskSpaceOf;

private:
    // A group folder's new content, built before any old file is deleted.
    struct TGroupFiles {
        std::filesystem::path folder;
        std::vector<std::pair<std::string, std::string>> files;  // name, bytes (Routes.inf last)
        std::string record;                                      // its Groups.inf record
    };
    TGroupFiles CompileGroup(int groupIndex);
    void WriteGroup(const TGroupFiles& group);
    // Raises the full-disk error when the new set does not fit where the old one is.
    void CheckSpace(const std::vector<TGroupFiles>& groups, const std::string& groupRecords,
                    const std::string& fontsDat);
    std::string CompileRoute(const std::string& routePath, int position, std::string* routeFile);
    void EmptyFolder(const std::filesystem::path& folder);
    // The steps of CompileDirection.
    struct TDirectionState;
    void SetProgram(TDirectionState& s, int b, const std::string& data);
    void CompileStop(TDirectionState& s, int k, TTabProgs programs);

    TCompilation& c_;
    TStopPrograms stopPrograms_;
    TEventsTable events_;
    TScriptsTable scripts_;
    TZonesList zones_;
};

}  // namespace tablo
