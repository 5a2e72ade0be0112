#pragma once
// The smart folder: every output file of the flash disk is written through it, so that a file whose
// content did not change is neither rewritten nor recopied. It works in one folder at a time and keeps
// that folder's entries, which it loads from and saves to the folder's change manifest ".nfo":
//   per file: name length (1), name, state (IEEE double, 8), size (4), CRC-32/MPEG-2 (4), 0x0D
// (little-endian). State 1.0 means the entry describes an existing file whose size and CRC are known.
//
// Paths are in the stored form ("\" separators, Windows-1251). Entries are kept sorted by extension and
// then by name with the project's collation, so names that differ only in letter case are one entry, as
// on the FAT flash disk.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FileRecords.h"
#include "platform/FolderListing.h"

namespace tablo {

struct TFileInfo {
    double state = 0.0;
    uint32_t size = 0;
    uint32_t crc = 0;
};

class TSmartDir {
public:
    // The instance shared by all compilations of one run of the program.
    static TSmartDir& Instance();

    TSmartDir() = default;
    ~TSmartDir();
    TSmartDir(const TSmartDir&) = delete;
    TSmartDir& operator=(const TSmartDir&) = delete;

    // When the folder differs from the current one (exact comparison), the entries are discarded (not
    // saved) and the folder's manifest is loaded. A damaged manifest is read as far as it goes.
    void SwitchTo(const std::string& folder);
    const std::string& Folder() const { return folder_; }
    // Drops the entries and the listing (unsaved) when the current folder is folder or lies inside it,
    // because that folder was replaced on the disk; the next switch loads the new one.
    void Forget(const std::string& folder);

    // Writes bytes as the file's whole content unless the entry shows the same CRC and the file still
    // exists with the manifest's size. A link in the folder is never taken for a file that holds them. Empty bytes
    // delete the file and its entry. Raises TError when the file cannot be written.
    void WriteText(const std::string& path, std::string_view bytes);
    // The same for a Windows-1251 text written as UTF-16 little-endian with the byte-order mark FF FE.
    void WriteUtf16(const std::string& path, std::string_view text);
    // Copies source over target unless the target's entry shows the source's CRC (crc, or computed when
    // 0) and the target still exists. The copy goes to a temporary beside the target and is renamed over
    // it, so a failed copy leaves no torn file, and a link at the target is replaced, not written through. Returns
    // false (and changes nothing) when the source does not exist; raises TError when the copy fails otherwise.
    bool CopyFile(const std::string& source, const std::string& target, uint32_t crc = 0);
    // Sets the entry of an existing file to its size and CRC, of a missing one to state 0.
    void Register(const std::string& path);
    // Writes the current folder's manifest anew (errors ignored) and clears the changed flag.
    void SaveManifest();

    // Packs every listed existing file of the current folder, in list order, into the archive beside
    // the folder (folder + ".lzw" compressed, + ".pak" stored), registers the archive in the parent
    // folder and saves the parent's manifest. Returns the archive's path.
    std::string Pack(bool compress);
    // Packs every listed existing file of the current folder, stored, into the archive at path.
    void PackTo(const std::string& path);
    // Saves what is known of the archives written (records kept in the user's cache folder, see
    // platform/FileRecords.h): an archive whose file still provably holds what was packed from the same
    // files is neither read back nor packed again. Called when a compilation ends.
    void SaveRecords() { records_.Save(); }

    bool Changed() const { return changed_; }
    // Files actually written or copied since the instance was made (for reports and tests).
    int FilesWritten() const { return filesWritten_; }

    struct TEntry {
        std::string name;
        TFileInfo info;
        std::string key;  // the collation keys of the extension and the name (the list's order)
        // The file's bytes when this object wrote or confirmed them since it came to the folder, so that
        // packing the folder need not read the file back.
        std::string content;
        bool held = false;
    };
    const std::vector<TEntry>& Entries() const { return entries_; }

    // The manifest bytes of the current entries (names longer than 255 bytes are left out: the length
    // field could not hold them).
    std::string ManifestBytes() const;

private:
    const std::string& KeyOf(const std::string& name);
    TEntry& Find(const std::string& name);
    void Remove(const std::string& name);
    void LoadManifest();
    void SwitchToFileFolder(const std::string& path);
    // Files of the current folder are found without regard to letter case through a listing of the
    // folder. The listing is fresh while the folder's modification time stays the one that the listing
    // (or this object's own last change) left, so big folders are not listed again per file; false when
    // the folder cannot be listed.
    bool FreshListing();
    // The native path of a file of the current folder (through a fresh listing).
    std::filesystem::path NativeFile(const std::string& name);
    // The native path of an existing regular file of the current folder and its size, or empty. A name
    // that the listing holds is looked at directly; only when it is not there is the listing checked.
    std::filesystem::path ExistingFile(const std::string& name, uintmax_t* size = nullptr);
    std::string ExistingFileText(const std::string& name, uintmax_t* size = nullptr);  // the same as text
    // Records that this object wrote (present) or deleted a file of the current folder.
    void NoteChange(const std::string& name, const std::filesystem::path& native, bool present);
    std::string ArchiveOfFolder(bool compress) const;
    // The bytes of a listed file: its held content, or the file's bytes read into buffer; false when
    // the file is not there.
    bool FileBytes(const TEntry& e, std::string& buffer, std::string_view& bytes);
    // Writes the archive (unless it already holds its bytes) and returns its size and CRC.
    TFileInfo PackInto(const std::string& archive, bool compress);

    std::string folder_;
    bool hasFolder_ = false;
    std::vector<TEntry> entries_;
    std::filesystem::path nativeFolder_;
    std::string nativePrefix_;  // nativeFolder_ and "/"
    TFolderListing listing_;
    // The listing's entry of a name (letter case ignored), or nullptr.
    const TFolderEntry* Listed(const std::string& name) const { return listing_.Find(name); }
    bool changed_ = false;
    int filesWritten_ = 0;
    TFileRecords records_;                               // of the folder of the last archive written
    std::unordered_map<std::string, std::string> keys_;  // the list order's keys of names met
};

// Whether name a sorts before name b in a smart folder (extension first, then the whole name).
int CompareSmartNames(std::string_view a, std::string_view b);

}  // namespace tablo
