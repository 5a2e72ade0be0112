#pragma once
// The compile driver: turns the open project (its groups of route files), the stop database, the
// settings, the font library and the device profile into the file set that the on-board controller
// reads from a flash disk, for the controller generation that the profile's Device value selects:
//   0 single-folder table set; 2, 20, 21, 22 the full set; 3 the second target; 7 the panels' event
//   lists; any other value is refused with a TError before anything is written.
// The shared plumbing is TCompilation's; the route folders are written by the per-direction writers
// (RouteTables.h, StopInfo.h) and the single-file generator (CompilerZolva03.h). Errors end the
// compilation with a TError; whatever was written stays.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compiler/Compilation.h"

namespace tablo {

class TFullSetRoutes;

class TCompiler {
public:
    TCompiler(TCompilerContext context, const TProject& project, std::string outputFolder, TSmartDir& smartDir);
    ~TCompiler();
    TCompiler(const TCompiler&) = delete;
    TCompiler& operator=(const TCompiler&) = delete;

    // Called after every change of the progress values worth showing.
    std::function<void(const TCompiler&)> OnProgress;
    // The schedule calendar (UseCalendar), or null.
    void SetCalendar(TCalendar* calendar) { compilation_.SetCalendar(calendar); }
    // The board programs of the stops (a benchmark gives its own); an empty function: the context's
    // encoder makes them, as when none is set.
    void SetStopPrograms(TStopPrograms programs);

    // Runs the whole compilation for a device type. Raises TError with the system's message; an error
    // of a route names the route file and the stop being compiled (TCompilePlace).
    void Compile(uint8_t deviceType);

    const TCompilerProgress& Progress() const { return compilation_.Progress(); }
    // Sound files that a playlist names but that cannot be found, sorted, without duplicates.
    const std::vector<std::string>& MissingFiles() const { return compilation_.MissingFiles(); }
    // The text of the missing-files report: "Не найдены файлы:\r\n", the first sixteen names each
    // followed by "\r\n", and "..." after the sixteenth when there are more (UTF-8).
    static std::string MissingFilesReport(const std::vector<std::string>& files);

private:
    // The full set (device types 2, 20, 21, 22).
    void CompileFullSet(uint8_t deviceType);
    // Creates the group folder NNN, compiles its routes, writes Routes.inf; returns the Groups.inf record.
    std::string CompileGroup(int groupIndex, TFullSetRoutes& routes);
    // The single-folder set (device type 0).
    void CompileSingleFolder();
    // Device type 3: the second target generator.
    void CompileSecondTarget();
    // Device type 7: the panels' event lists (first group only) and Fonts.evt.
    void CompileEventLists();

    void WriteStopScriptImages();
    void CopyServiceFiles();
    void CompileSlides();
    void CompileCalendar();

    TCompilation compilation_;
    TStopPrograms stopPrograms_;
};

// The question asked before compiling into an output folder that holds files or folders (UTF-8), or an
// empty text when the folder is empty: "Папка … содержит файлы (n) и папки (m). Вы уверены, …".
std::string OutputFolderQuestion(const std::filesystem::path& dir);

// Copies the closing sound of the service menu, "close_d.mp3" of the program folder, into the sounds
// folder (safely, and only when the copy there differs); nothing when the program has none.
void CopyCloseSound(const TSetup& setup, const std::filesystem::path& soundsFolder);

// The characters of route number + "-" + route name that a Routes.inf record holds.
constexpr int kRouteRecordNameField = 20;

// The 32-byte records of Groups.inf and Routes.inf.
std::string GroupRecord(int groupIndex, const std::string& name);
std::string RouteRecord(int position, const std::string& number, const std::string& name, uint8_t color0,
                        uint8_t color1, int useSofits);

}  // namespace tablo
