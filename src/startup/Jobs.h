#pragma once
// The front ends' jobs on the objects that start-up owns: the command line, the project window and the
// editor windows fill the same jobs here and run them with the core's functions.
#include <filesystem>

#include "compiler/CompileJob.h"
#include "startup/Startup.h"

namespace tablo {

// The compilation of a project into a folder with start-up's profile, settings, databases, fonts,
// effect speeds, and the front end's reporter; the caller adds its callbacks and runs it with
// CompileProject.
TCompileJob CompileJobFor(TStartup& app, TReporter& reporter, const TProject& project,
                          const std::filesystem::path& outputFolder);

}  // namespace tablo
