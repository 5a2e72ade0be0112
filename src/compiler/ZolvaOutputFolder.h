#pragma once
// The single-file controller's compilation empties every folder it writes (ZOLVASYS, Sounds, the group
// folders) before writing it, so that no file of an earlier compilation stays behind. Before it empties
// anything it checks that the new set fits on the disk, so that a full disk leaves the old set whole.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace tablo {

// Deletes the folder with everything in it (when it exists) and creates it again, empty.
// Before anything is deleted it checks the sources of the compilation (the work folder, the sound
// files, the program folder; empty paths are skipped): when one of them is the folder or lies inside
// it, it raises TError naming both and deletes nothing. Links and "." / ".." are resolved for this
// check. A file or folder that cannot be deleted, or a folder that cannot be created, raises TError with
// the system's reason. A link in the folder's place is removed (the link only) and a real folder made.
void EmptyOutputFolder(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& sources);

// The room left on the disk that holds a folder.
struct TDiskSpace {
    uintmax_t available = 0;  // bytes that may still be taken
    uintmax_t block = 4096;   // the unit of allocation: every file takes whole ones
};
using TDiskSpaceProbe = std::function<TDiskSpace(const std::filesystem::path& folder)>;
// The disk's own answer (statvfs); raises TError naming the folder when it cannot be asked.
TDiskSpace DiskSpaceOf(const std::filesystem::path& folder);

// One step of writing a new set: the folder (unless empty) is emptied first, then files of these sizes
// are written. A file written beside an old one of the same name (no folder emptied) needs its whole
// size, since the old one goes only when the new one is complete.
struct TOutputStep {
    std::filesystem::path emptied;
    std::vector<uintmax_t> files;
};
// Checks, before anything is deleted, that the steps fit on the disk of output when done in their
// order: at no point may the files written so far, less the files of the folders emptied so far, take
// more than the disk has left. Raises TError "Недостаточно места на диске: <output> (нужно N байт,
// свободно M байт)" otherwise; a link in an emptied folder's place frees nothing, nor does a file that
// has other names too.
void CheckOutputSpace(const std::filesystem::path& output, const std::vector<TOutputStep>& steps,
                      const TDiskSpaceProbe& probe = DiskSpaceOf);

}  // namespace tablo
