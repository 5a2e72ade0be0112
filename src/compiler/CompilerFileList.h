#pragma once
// The common part of the sound and video lists of the compiler: media files under a root folder, each
// with its device name (the name the controller knows it by), its last-write date and its CRC-32, kept
// from one compilation to the next in a cache file in the root folder:
//   per file: path length (1), path, name length (1), device name, date (IEEE double LE, days since
//   30 December 1899 in local time), CRC-32/MPEG-2 (4, LE), 0x0D.
// Paths are in the stored form; a file under the root folder is kept as "." + "\sub\name" so that the
// names (computed over that text) stay the same wherever the work folder lies.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/Collation.h"

namespace tablo {

class TSmartDir;

struct TMediaFileInfo {
    std::string path;        // relative ("." + "\rest") or full, stored form
    std::string deviceName;  // sound list: 8 characters without extension; video list: with extension
    double date = 0.0;
    uint32_t crc = 0;
    bool named = false;  // a compiled playlist named the file (this list's life only, not cached)
};

class TCompilerFileList {
public:
    virtual ~TCompilerFileList() = default;

    // Called with a position 0..10000 during a scan.
    std::function<void(int position)> OnProgress;
    // Called once after each file that CopyAll handled.
    std::function<void()> OnFileCopied;

    const std::string& Root() const { return root_; }
    const std::vector<TMediaFileInfo>& Files() const { return files_; }
    int FilesFound() const { return filesFound_; }
    int FilesDone() const { return filesDone_; }

    // "." + rest for a path under the root folder (letter case ignored), else the path unchanged.
    std::string RelativePath(const std::string& path) const;
    // The reverse: a leading "." replaced by the root folder.
    std::string ResolvePath(const std::string& path) const;

    // Adds the file, or refreshes its date and CRC when its date changed. Returns the entry.
    const TMediaFileInfo& AddOrRefresh(const std::string& fullPath);

    // The cache bytes of the current list (entries whose path or name exceed 255 bytes are left out).
    std::string CacheBytes() const;
    // Writes the cache file anew; errors are ignored (the cache only saves work).
    void SaveCache() const;

    // Last-write time of a file as a day count (local time), 0 when it cannot be read.
    static double FileDate(const std::string& storedPath);

protected:
    TCompilerFileList(std::string root, std::string cacheName);

    // Reads the cache file when it exists: entries whose file is gone, whose device name has not the
    // form NewDeviceName gives (IsGeneratedName) or repeats a name already taken, or whose path repeats
    // are dropped. A damaged file is read as far as it goes.
    void LoadCache();
    // The device name of a new entry (its path is set).
    virtual std::string NewDeviceName(const TMediaFileInfo& entry) = 0;
    // Whether the entry's device name is one NewDeviceName can give for its path.
    virtual bool IsGeneratedName(const TMediaFileInfo& entry) const = 0;
    // AddOrRefresh for a file that a compiled playlist names, when it exists (one look-up for both); the
    // entry is marked as named. nullptr when there is no such file.
    const TMediaFileInfo* AddNamed(const std::string& fullPath);
    // Whether a path (relative or full) lies under the root folder, with no ".." that leads out of it.
    bool LiesUnderRoot(const std::string& path) const;
    // Copies to targetFolder + "\" + TargetName(entry) through the smart folder every listed file that
    // lies under the root folder or that a compiled playlist named (a cache may list files from
    // elsewhere that no playlist uses any more: they stay listed but are not copied), and saves the
    // smart folder's manifest. Returns the files that could not be found.
    std::vector<std::string> CopyEach(TSmartDir& smartDir, const std::string& targetFolder,
                                      const std::function<std::string(const TMediaFileInfo&)>& targetName);
    // Adds or refreshes each file, reporting progress.
    void AddAll(const std::vector<std::string>& files);

    std::string root_;
    std::string cacheName_;
    std::vector<TMediaFileInfo> files_;  // sorted by path with the collation
    // Whether a device name is taken (letter case ignored, as on the FAT flash disk), and taking one.
    bool NameTaken(const std::string& name) const { return names_.count(CollationKey(name)) != 0; }
    void TakeName(const std::string& name) { names_.insert(CollationKey(name)); }
    int filesFound_ = 0;
    int filesDone_ = 0;

private:
    // AddOrRefresh with the file's date, and its native path when known.
    TMediaFileInfo& Refresh(const std::string& fullPath, double date, const std::filesystem::path& native);
    // The place of a collation key among the entries' keys.
    size_t LowerBound(const std::string& key) const;
    TMediaFileInfo& Insert(size_t at, TMediaFileInfo entry, std::string key);

    std::vector<std::string> keys_;          // the collation key of each entry's path, in the order of files_
    std::unordered_set<std::string> names_;  // collation keys of the device names taken
};

// Files of a folder (stored path) in name order; subfolders in name order (hidden ones, with a leading
// ".", and links left out). Names that have no Windows-1251 form are skipped.
void ListFolder(const std::string& folder, std::vector<std::string>* files, std::vector<std::string>* folders);

}  // namespace tablo
