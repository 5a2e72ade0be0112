#pragma once
// The single-file controller's compilation empties every folder it writes (ZOLVASYS, Sounds, the group
// folders) before writing it, so that no file of an earlier compilation stays behind.
#include <filesystem>
#include <vector>

namespace tablo {

// Deletes the folder with everything in it (when it exists) and creates it again, empty.
// Before anything is deleted it checks the sources of the compilation (the work folder, the sound
// files, the program folder; empty paths are skipped): when one of them is the folder or lies inside
// it, it raises TError naming both and deletes nothing. Links and "." / ".." are resolved for this
// check. A file or folder that cannot be deleted, or a folder that cannot be created, raises TError with
// the system's reason.
void EmptyOutputFolder(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& sources);

}  // namespace tablo
