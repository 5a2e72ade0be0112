#pragma once
// Which program folder a program started without --program-dir works on, and the program's version.
//
// A program run from the build tree works on the current folder. An installed program (its data folder
// share/tablo beside the bin folder it runs from) works on the current folder when that holds a
// Tablo.ini, else on the user's own program folder in the XDG data folder ($XDG_DATA_HOME/tablo, by
// default ~/.local/share/tablo), which is seeded on first use with the starter fonts and the sample
// device profile of the installed demo.
#include <filesystem>
#include <string>

namespace tablo {

// The version of the program, as the build sets it ("0.1.0").
const char* ProgramVersion();

struct TProgramFolder {
    std::filesystem::path dir;
    std::string reason;  // why this folder, UTF-8, shown by `tablo info` and "О программе"
};

// The installed data folder (PREFIX/share/tablo) of a program whose executable is exe; empty for a
// program that is not installed (the build tree has no such folder beside its bin folder).
std::filesystem::path InstalledDataDir(const std::filesystem::path& exe);
// The executable of this process (/proc/self/exe); empty when it cannot be read.
std::filesystem::path CurrentExecutable();
// $XDG_DATA_HOME/tablo, else $HOME/.local/share/tablo; empty when neither variable is set.
std::filesystem::path UserProgramDir();

// The program folder by the rule above. given: --program-dir (empty when not given); cwd: the current
// folder; dataDir: InstalledDataDir() of the running program. seed: copy the starter files into the
// user's folder when it has no Tablo.ini yet (false for a start that must write nothing). TError when
// the user's folder cannot be made.
TProgramFolder ChooseProgramFolder(const std::filesystem::path& given, const std::filesystem::path& cwd,
                                   const std::filesystem::path& dataDir, bool seed);
// The same for this process: the current folder and the data folder of its own executable.
TProgramFolder ChooseProgramFolder(const std::filesystem::path& given, bool seed);

}  // namespace tablo
