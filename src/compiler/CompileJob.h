#pragma once
// One compilation of a project into an output folder, as the command line, the project window and the
// benchmarks run it: the settings check, the output folder made, the question before a folder that is
// not empty is used, the schedule calendar (UseCalendar), the board-program encoder, the compilation for
// the profile's Device with its progress, and the missing-files report.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compiler/Compiler.h"

namespace tablo {

class TEffectSpeeds;

struct TCompileJob {
    const DeviceProfile& profile;
    TSetup& setup;
    TBusStopsDB* stops = nullptr;          // routes are loaded with it
    const TMessageDB* messages = nullptr;  // texts of the messages chosen by GUID
    const TFontsLib& fonts;
    // With the effect speeds the board programs are encoded; without them the work that needs the
    // encoder is refused with a clear message.
    const TEffectSpeeds* effectSpeeds = nullptr;
    TReporter& reporter;  // warnings, the missing-files report, and the question when ask is unset
    const TProject& project;
    std::filesystem::path outputFolder{};

    // Called after every change of the progress values worth showing.
    std::function<void(const TCompilerProgress&)> onProgress{};
    // Asked (UTF-8) before an output folder that holds files or folders is used; false cancels the
    // compilation before anything is written. Unset: the reporter's Ask.
    std::function<bool(const std::string&)> ask{};
    // After a compilation that succeeded, the settings' output folder (OutDir) is set to this one; a
    // failure to store it is reported.
    bool rememberOutputFolder = false;
    TSmartDir* smartDir = nullptr;  // null: the process-wide smart folder
    // The board programs of the stops (a benchmark gives its own); unset: the encoder's.
    TStopPrograms stopPrograms{};
};

struct TCompileResult {
    bool cancelled = false;                 // the question was answered No: nothing was written
    std::vector<std::string> missingFiles;  // sounds named but not found (reported already)
};

// Runs the compilation. Raises TError with the system's message: damaged settings (before anything is
// made), an output path that is no folder or cannot be made, a calendar that cannot be read, and every
// error of the compilation itself.
TCompileResult CompileProject(const TCompileJob& job);

}  // namespace tablo
