#pragma once
// The compile driver: turns the open project (its groups of route files), the stop database, the
// settings, the font library and the device profile into the file set that the on-board controller
// reads from a flash disk, for the controller generation that the profile's Device value selects:
//   0 single-folder table set; 2, 20, 21, 22 the full set; 3 the second target; 7 the panels' event
//   lists; any other value is refused with a TError before anything is written.
// Every output path is built under the output folder (stored form). Errors end the compilation with a
// TError; whatever was written stays.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DeviceProfile.h"
#include "platform/Error.h"

namespace tablo {

class TBusStopsDB;
class TCalendar;
class TCompilerSoundList;
class TCompilerVideoList;
class TFontsLib;
class TMessageDB;
class TProject;
class TProgramEncoder;
class TProjectGroup;
class TReporter;
class TRoute;
class TSetup;
class TSmartDir;
struct TTabProgs;

// What a compilation works with; everything is owned by the caller and outlives the compiler.
struct TCompilerContext {
    const DeviceProfile& profile;
    const TSetup& setup;
    TBusStopsDB* stops = nullptr;            // routes are loaded with it
    const TMessageDB* messages = nullptr;    // texts of the messages chosen by GUID
    const TFontsLib& fonts;
    TReporter& reporter;                     // the missing-files report and warnings
    // The board-program encoder (stop programs, used-font record); without one the work that needs
    // it is refused with a clear message.
    TProgramEncoder* encoder = nullptr;
};

// The route file and the stop that a compilation is working on, put in front of its errors so that a
// message always says where the compilation stopped.
class TCompilePlace {
public:
    // Runs work on the route file (stored path); a TError raised inside is raised again as
    // "Маршрут FILE, направление P, остановка K «NAME»: " + its own text (direction and stop as far as
    // AtStop / AtDirection told them).
    template <class F>
    auto InRoute(const std::string& routePath, F&& work) -> decltype(work()) {
        Enter(routePath);
        try {
            return work();
        } catch (const TError& e) {
            throw TError(Describe(e.what()));
        }
    }
    // Direction p of route is being compiled, no stop of it yet (or no longer).
    void AtDirection(int p);
    // Stop k of direction p of route is being compiled (its name when the route has that stop).
    void AtStop(const TRoute& route, int p, int k);

private:
    void Enter(const std::string& routePath);
    std::string Describe(const std::string& text) const;
    std::string routePath_;
    int p_ = -1;
    int k_ = -1;
    std::string stopName_;
};

struct TCompilerProgress {
    int routesTotal = 0;
    int routesDone = 0;
    int stepPosition = 0;
    std::string stepText;  // UTF-8, for display
    int stepMax = 0;
};

class TCompiler {
public:
    TCompiler(TCompilerContext context, const TProject& project, std::string outputFolder, TSmartDir& smartDir);
    virtual ~TCompiler();
    TCompiler(const TCompiler&) = delete;
    TCompiler& operator=(const TCompiler&) = delete;

    // Called after every change of the progress values worth showing.
    std::function<void(const TCompiler&)> OnProgress;
    // The schedule calendar (UseCalendar), or null.
    void SetCalendar(TCalendar* calendar) { calendar_ = calendar; }

    // Runs the whole compilation for a device type. Raises TError with the system's message; an error
    // of a route names the route file and the stop being compiled (TCompilePlace).
    void Compile(uint8_t deviceType);

    const TCompilerProgress& Progress() const { return progress_; }
    // Sound files that a playlist names but that cannot be found, sorted, without duplicates.
    const std::vector<std::string>& MissingFiles() const { return missing_; }
    void AddMissingFile(const std::string& path);
    // The text of the missing-files report: "Не найдены файлы:\r\n", the first sixteen names each
    // followed by "\r\n", and "..." after the sixteenth when there are more (UTF-8).
    static std::string MissingFilesReport(const std::vector<std::string>& files);

    const std::string& OutputFolder() const { return output_; }
    uint8_t DeviceType() const { return deviceType_; }

protected:
    // Raises TError before anything is written when the project has more groups, or a group more
    // routes, than the three-digit folder names of the full set and the second target can number.
    void CheckNumberedFolders() const;
    // The full set (device types 2, 20, 21, 22).
    void CompileFullSet(bool boardChangesOnly);
    // The single-folder set (device type 0).
    void CompileSingleFolder();
    // Creates the group folder NNN, compiles its routes, writes Routes.inf; returns the Groups.inf record.
    std::string CompileGroup(int groupIndex, bool boardChangesOnly);
    // Creates the route folder NNN\MMM, loads the route, compiles its directions and packs the folder
    // (UseDisplay or Server); returns the Routes.inf record.
    std::string CompileRoute(const std::string& groupFolder, const TProjectGroup& group, int position,
                             bool boardChangesOnly);

    // ---- Hooks of the route compiler (route tables and event lists, next stage) ----
    // Compiles direction p of a loaded route into the route folder (Dir.inf record returned; the
    // direction's event files, board programs, zone triggers and name lists are written). Device types
    // 2, 20, 22 use the board-program variant, 21 the stop-information variant.
    virtual std::string CompileDirection(TRoute& route, int p, bool boardChangesOnly, const std::string& routeFolder);
    // Writes what the route adds after its directions: the board tables of device type 22, the route's
    // messages (Messages.txt) and video playlist (Global.pls), and Dir.inf.
    virtual void FinishRoute(TRoute& route, const std::string& routeFolder, const std::string& dirRecords);
    // Device type 21: direction p with stop information files instead of board programs (its Dir.inf
    // record returned). CompileDirection calls it for a direction with stops.
    virtual std::string CompileStopInfoDirection(TRoute& route, int p, const std::string& routeFolder);
    // The board programs of a stop's board scripts ([event][board]); none when the stop has no script.
    virtual TTabProgs StopPrograms(const class TBusStop& stop, const TRoute& route);
    // The sound lines ("P" + device name + "\r") of a playlist at a stop; an unresolvable file goes to
    // the missing files and ends the list.
    std::string SoundLines(const class TPlayList& list, const class TBusStopDescription* current,
                           const class TBusStopDescription* next);
    // Device type 0: the .tab files of direction p.
    virtual void CompileSingleFolderDirection(TRoute& route, int p);
    // Device type 3: the second target generator.
    virtual void CompileSecondTarget();
    // Device type 7: the panels' event lists (first group only) and Fonts.evt.
    virtual void CompileEventLists();

    // Progress helpers.
    void Report();
    void SetStep(const std::string& text, int max, int position = 0);
    void StepAdvance(int by = 1);

    // Paths under the output folder.
    std::string OutPath(const std::string& relative) const;
    // Creates a folder of the output; a link in its place is replaced by a real folder.
    void MakeFolder(const std::string& storedFolder);
    // Loads a route file (full stored path) or raises TError naming it.
    std::unique_ptr<TRoute> LoadRoute(const std::string& path, bool withStops);

    void WriteStopScriptImages();
    void CopyServiceFiles();
    void WriteDataNfo();
    void CompileSlides();
    void CompileCalendar();
    void FillMessageList();
    void AppendMessageTexts(const std::vector<std::string>& messages);

    TCompilerContext ctx_;
    TCompilePlace place_;
    const TProject& project_;
    std::string output_;
    TSmartDir& smart_;
    TCalendar* calendar_ = nullptr;
    uint8_t deviceType_ = 2;
    TCompilerProgress progress_;
    std::vector<std::string> missing_;
    std::unique_ptr<TCompilerSoundList> sounds_;
    std::unique_ptr<TCompilerVideoList> videos_;
    std::vector<std::string> messageList_;
    // The board programs of the direction being compiled, their current index and (device type 22)
    // the number of programs of the route's earlier directions.
    std::array<std::vector<std::string>, kBoardCount> boardLists_;
    std::array<int, kBoardCount> boardCurrent_{};
    std::array<int, kBoardCount> boardBase_{};
    // A video playlist in its text form with the video list's device names (files under VideoDir).
    std::string VideoPlaylistText(const class TVideoPlayList& list);
    // Device type 22: the programs of each board over all directions of the route.
    std::array<std::vector<std::string>, kBoardCount> boardTables_;
};

// The question asked before compiling into an output folder that holds files or folders (UTF-8), or an
// empty text when the folder is empty: "Папка … содержит файлы (n) и папки (m). Вы уверены, …".
std::string OutputFolderQuestion(const std::filesystem::path& dir);

// Copies the closing sound of the service menu, "close_d.mp3" of the program folder, into the sounds
// folder (safely, and only when the copy there differs); nothing when the program has none.
void CopyCloseSound(const TSetup& setup, const std::string& soundsFolder);

// The 32-byte records of Groups.inf and Routes.inf.
std::string GroupRecord(int groupIndex, const std::string& name);
std::string RouteRecord(int position, const std::string& number, const std::string& name, uint8_t color0,
                        uint8_t color1, int useSofits);

}  // namespace tablo
