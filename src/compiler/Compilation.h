#pragma once
// What every controller generation's compilation shares: the sources it works with, the output folder,
// the progress and its callback, the missing-files list, the place (route and stop) in front of its
// errors, the sound and video lists with their scans, the route totals and the group/route count check.
// The compile driver (TCompiler), the single-file generator (TCompilerZolva03) and the per-direction
// writers all work through one TCompilation.
//
// Output paths are native (std::filesystem::path) built under the output folder; the smart folder is
// given their stored form.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/DeviceProfile.h"
#include "platform/Error.h"

namespace tablo {

class TBusStop;
class TBusStopDescription;
class TBusStopsDB;
class TCalendar;
class TCompilerSoundList;
class TCompilerVideoList;
class TFontsLib;
class TMessageDB;
class TPlayList;
class TProject;
class TProgramEncoder;
class TReporter;
class TRoute;
class TSetup;
class TSmartDir;
class TVideoPlayList;
struct TTabProgs;

// What a compilation works with; everything is owned by the caller and outlives the compiler.
struct TCompilerContext {
    const DeviceProfile& profile;
    const TSetup& setup;
    TBusStopsDB* stops = nullptr;          // routes are loaded with it
    const TMessageDB* messages = nullptr;  // texts of the messages chosen by GUID
    const TFontsLib& fonts;
    TReporter& reporter;  // the missing-files report and warnings
    // The board-program encoder (stop programs, used-font record); without one the work that needs
    // it is refused with a clear message.
    TProgramEncoder* encoder = nullptr;
};

// The board programs of a stop's board scripts ([event][board]); none when the stop has no script.
using TStopPrograms = std::function<TTabProgs(const TBusStop&, const TRoute&)>;
// The stop programs as the context's encoder makes them; a stop with a script and no encoder is a
// TError naming the route.
TStopPrograms EncodedStopPrograms(const TCompilerContext& context);

// The colour codes of the route-number sections in the controller's bit form (UseSofits = 2): 0..5
// become 00 08 02 01 10 04; any other code is a TError.
uint8_t SofitColorCode(uint8_t code);

// A native path as the disk has it: a file or folder that exists under another letter case (as on the
// FAT flash disk) is that one, so that a second one beside it is never made.
std::filesystem::path OnDiskCase(const std::filesystem::path& native);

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

// How a playlist's sound lines treat a file they cannot name.
enum class TSoundLineRule {
    // The full set: a file that cannot be found is reported and ends the playlist's lines.
    EndAtMissing,
    // The single-file controller: a file that cannot be found, or whose path could not stand in a device
    // list line ('<', '>', '"', CR, LF), is reported and left out; the playlist goes on.
    SkipMissing,
};

class TCompilation {
public:
    // outputFolder: native; trailing separators do not matter.
    TCompilation(TCompilerContext context, const TProject& project, std::filesystem::path outputFolder,
                 TSmartDir& smartDir);
    ~TCompilation();
    TCompilation(const TCompilation&) = delete;
    TCompilation& operator=(const TCompilation&) = delete;

    const TCompilerContext& Context() const { return ctx_; }
    const DeviceProfile& Profile() const { return ctx_.profile; }
    const TSetup& Setup() const { return ctx_.setup; }
    const TProject& Project() const { return project_; }
    TSmartDir& Smart() const { return smart_; }
    TCompilePlace& Place() { return place_; }
    // The schedule calendar (UseCalendar), or null.
    TCalendar* Calendar() const { return calendar_; }
    void SetCalendar(TCalendar* calendar) { calendar_ = calendar; }

    // ---- Output ----
    const std::filesystem::path& OutputFolder() const { return output_; }
    // The output folder's entry of a Windows-1251 name (or relative path with "\" separators).
    std::filesystem::path OutPath(std::string_view name) const;
    // Creates a folder of the output (a folder that exists under another letter case is used); a link in
    // its place is replaced by a real folder.
    void MakeFolder(const std::filesystem::path& folder);
    // data.nfo: the compile time (year, month, weekday, day, hour, minute, second, milliseconds, 2 bytes
    // LE each), the group count (1 byte) and whether a schedule calendar is used (1 byte).
    void WriteDataNfo(bool withCalendar);

    // ---- Progress ----
    // Called after every change of the progress values worth showing.
    std::function<void()> OnProgress;
    const TCompilerProgress& Progress() const { return progress_; }
    void Report();
    void SetStep(const std::string& text, int max, int position = 0);
    void SetStepPosition(int position);
    void StepAdvance(int by = 1);
    // The route totals: routesTotal set to total (all routes of the project when negative), none done.
    void StartRoutes(int total = -1);
    // The next route is opened.
    void NextRoute();

    // ---- Missing files ----
    // Sound files that a playlist names but that cannot be found, sorted, without duplicates.
    const std::vector<std::string>& MissingFiles() const { return missing_; }
    void AddMissingFile(const std::string& path);
    void ClearMissingFiles() { missing_.clear(); }

    // ---- Checks before anything is written ----
    // Raises TError when the project has more groups, or a group more routes, than the three-digit
    // folder names of the full set and the second target can number.
    void CheckNumberedFolders() const;
    // Raises TError when data.nfo (display or server) cannot count the project's groups in its byte.
    void CheckDataNfoGroups() const;

    // Loads a route file (full stored path) or raises TError naming it.
    std::unique_ptr<TRoute> LoadRoute(const std::string& path, bool withStops);

    // ---- Sounds and videos ----
    // Makes the sound list on the work folder, read from its cache and scanned (with progress) when the
    // profile has a display or a server.
    void ScanSounds();
    TCompilerSoundList* Sounds() const { return sounds_.get(); }
    // Makes the video list on the settings' video folder and scans it (with progress).
    void ScanVideos();
    TCompilerVideoList* Videos() const { return videos_.get(); }
    // The sound lines ("P" + device name + "\r") of a playlist at a stop (current and next stop for the
    // name-sound items). Raises TError when the sound list has not been made.
    std::string SoundLines(const TPlayList& list, const TBusStopDescription* current, const TBusStopDescription* next,
                           TSoundLineRule rule);
    // A video playlist in its text form with the video list's device names (files under VideoDir).
    std::string VideoPlaylistText(const TVideoPlayList& list) const;

private:
    TCompilerContext ctx_;
    const TProject& project_;
    std::filesystem::path output_;
    TSmartDir& smart_;
    TCalendar* calendar_ = nullptr;
    TCompilePlace place_;
    TCompilerProgress progress_;
    std::vector<std::string> missing_;
    std::unique_ptr<TCompilerSoundList> sounds_;
    std::unique_ptr<TCompilerVideoList> videos_;
};

}  // namespace tablo
