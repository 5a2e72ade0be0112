#pragma once
// The one listing of a folder for every place that walks one. Entries come with their Windows-1251 names
// and types, in the project's order of names (the collation of platform/Collation, the bytes deciding
// between names that collate as equal), so nothing depends on the file system's listing order; and a
// name is found with letter case ignored, as stored paths from a case-insensitive world need.
//
// The order is made only when it is asked for: a listing used only to find names (the smart folder's,
// made again whenever its folder changed) costs no collation.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace tablo {

enum class TEntryType : uint8_t { File, Folder, Other };

struct TFolderEntry {
    std::string name;  // as on the disk (UTF-8)
    std::string text;  // its Windows-1251 form
    // What the entry is; for a link, what it leads to (Other when it leads nowhere).
    TEntryType type = TEntryType::Other;
    bool link = false;

    // A regular file itself, not a link to one.
    bool RegularFile() const { return !link && type == TEntryType::File; }
    // Whether the name has a Windows-1251 form (a device could name the file).
    bool HasText() const;
};

// What a listing does with the temporaries of the safe save (platform/FileUtil.h): list them like any
// entry, leave them out, or leave them out and remove the stale ones.
enum class TTemporaries { Listed, Skipped, Removed };

class TFolderListing {
public:
    TFolderListing() = default;
    ~TFolderListing();
    TFolderListing(const TFolderListing&) = delete;
    TFolderListing& operator=(const TFolderListing&) = delete;

    // Lists the folder anew; false (and an empty listing) when it cannot be listed, Error() then saying
    // why.
    bool List(const std::filesystem::path& folder, TTemporaries temporaries = TTemporaries::Skipped);
    // Keeps the listing while it is of this folder and the folder's modification time is still the one
    // the listing (or the last Note) saw, else lists anew. For a caller that asks about the same folder
    // again and again.
    bool Refresh(const std::filesystem::path& folder, TTemporaries temporaries = TTemporaries::Skipped);
    void Clear();
    bool Listed() const { return listed_; }
    const std::error_code& Error() const { return error_; }

    // The entries in the order of names.
    const std::vector<TFolderEntry>& Entries();
    // The entry whose Windows-1251 name equals text with letter case ignored (of names that differ only
    // in case, the first the file system gave), or nullptr.
    const TFolderEntry* Find(std::string_view text) const;
    // The owner of the listing made (present) or removed the entry named text (name on the disk: name);
    // the listing takes that in and, when it was fresh, stays fresh.
    void Note(std::string_view text, const std::string& name, bool present);
    // The listed folder, open, for look-ups relative to it (-1 when none).
    int Fd() const { return fd_; }

private:
    void Index(size_t i);

    std::filesystem::path folder_;
    bool listed_ = false;
    std::error_code error_;
    int fd_ = -1;
    int64_t modified_ = 0;  // the folder's modification time in nanoseconds
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::vector<TFolderEntry> entries_;              // in the file system's order
    std::unordered_map<std::string, size_t> index_;  // by upper-case Windows-1251 name
    std::vector<TFolderEntry> sorted_;
    bool sortedValid_ = false;
};

// The entries of a folder in the order of names; empty when the folder cannot be listed (then error,
// when given, says why; else it is cleared).
std::vector<TFolderEntry> FolderEntries(const std::filesystem::path& folder,
                                        TTemporaries temporaries = TTemporaries::Skipped,
                                        std::error_code* error = nullptr);

}  // namespace tablo
