#pragma once
// Records of files that the program wrote into one folder, kept between runs in the user's cache folder
// (platform/UserCache.h), so that a file can be known to still hold what was written without reading it
// back. A record holds the file's state as the file system gives it (size, modification and change
// times in nanoseconds, inode, device), a 128-bit hash of its bytes, the hash of what its writer made
// it from (its "key") and its CRC-32/MPEG-2.
//
// A record proves the file's bytes only while all of this holds:
//  - the file's state is exactly the recorded one. The change time cannot be set by users and moves
//    with every change of the file, so a file changed and given its old modification time back differs;
//  - the bytes were checked (hashed from the file, or read and compared) after the file's last change,
//    that is, at a time of the kernel's clock later than the file's modification and change times. A
//    record of a file just written is only kept once its bytes were read back so; one whose file was
//    changed in the same tick of the clock as it was checked is not kept (the "racy" case);
//  - the folder's file system keeps times in nanoseconds and a change time of its own (ext4, XFS,
//    Btrfs, F2FS, tmpfs): on others (the FAT of a flash disk) nothing is recorded.
// The records file is named by the hash of the folder's real path and holds that path; a damaged,
// truncated or foreign one is ignored, and it is written by the safe save.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/Hash.h"

namespace tablo {

struct TFileStamp {
    uint64_t size = 0;
    int64_t modified = 0;  // nanoseconds since 1970
    int64_t changed = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    bool operator==(const TFileStamp&) const = default;
};

struct TFileRecord {
    TFileStamp stamp;
    THash128 content{};
    THash128 key{};
    uint32_t crc = 0;
};

class TFileRecords {
public:
    TFileRecords() = default;
    TFileRecords(const TFileRecords&) = delete;
    TFileRecords& operator=(const TFileRecords&) = delete;

    // Makes folder (a native path) the current one: saves the records of the previous folder when they
    // changed and loads the folder's own. Nothing is kept for a folder that has no real path or whose
    // file system cannot be trusted, or when there is no user cache folder.
    void Use(const std::filesystem::path& folder);
    const std::filesystem::path& Folder() const { return folder_; }
    // The record of the current folder's file name when the file still provably holds the recorded
    // bytes, else nullptr (and a record that no longer fits is dropped).
    const TFileRecord* Proven(const std::string& name);
    // The file name of the current folder now holds bytes made from key: read from it and compared since
    // the clock showed checkedSince (CoarseNow() taken before the read), or, with checkedSince < 0,
    // written by this program (such a record is kept once Save has read the file back).
    void Note(const std::string& name, std::string_view bytes, const THash128& key, uint32_t crc, int64_t checkedSince);
    // Writes the current folder's records when they changed (errors are ignored: the records only save
    // work). Records of files written since are kept only when reading the file back shows their bytes.
    void Save();

    // The kernel's coarse real-time clock in nanoseconds: the clock that file times are taken from.
    static int64_t CoarseNow();
    // The records file of a folder's real path in the user's cache folder (for tests).
    static std::filesystem::path RecordsFile(const std::string& realPath);
    // The records file's bytes of these records of a folder's real path, and the records read back from
    // such bytes (false, and nothing, when they are damaged or of another folder).
    static std::string Bytes(const std::string& realPath, const std::map<std::string, TFileRecord>& records);
    static bool Parse(std::string_view bytes, const std::string& realPath, std::map<std::string, TFileRecord>& records);

private:
    struct TEntry {
        TFileRecord record;
        bool checked = false;  // the bytes were seen in the file after its last change
    };
    bool Confirm(const std::string& name, TEntry& e) const;

    std::filesystem::path folder_;
    std::string realPath_;
    bool active_ = false;
    bool dirty_ = false;
    std::map<std::string, TEntry> entries_;
};

}  // namespace tablo
