#pragma once
// Archive files of the flash disk (.lzw compressed, .pak and Images.itr stored). All numbers are
// little-endian:
//   file count (4), then per file: name length (1), name, data length (4), data
//   (the file's bytes, or its LZW code stream in a compressed archive), then the CRC-32/MPEG-2 of every
//   byte before it (4).
// A compressed archive shares one LZW dictionary across its files (see Lzw.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tablo {

class TLzwEncoder;

class TArchiveWriter {
public:
    explicit TArchiveWriter(bool compress);
    ~TArchiveWriter();
    TArchiveWriter(const TArchiveWriter&) = delete;
    TArchiveWriter& operator=(const TArchiveWriter&) = delete;

    // Appends one file. The name (Windows-1251, no folder) must be a plain file name of at most 255
    // bytes; anything else raises TError.
    void AddFile(std::string_view name, std::string_view data);
    int Count() const { return count_; }
    // The whole archive with its CRC trailer.
    std::string Finish() const;

private:
    bool compress_;
    std::unique_ptr<TLzwEncoder> encoder_;
    std::string bytes_;
    uint32_t count_ = 0;
};

struct TArchiveEntry {
    std::string name;  // Windows-1251
    std::string data;  // the file's bytes (decompressed)
};

// Reads an archive back. The CRC trailer is checked first; a damaged or truncated archive, a name that
// is not a plain file name (separators, "..", control bytes) or a name that repeats another one
// (letter case ignored), or contents that would expand beyond 1 GiB, raise TError naming fileForMessages
// and the problem.
std::vector<TArchiveEntry> ReadArchive(std::string_view bytes, bool compressed, const std::string& fileForMessages);

// Whether the archive bytes are an archive that holds exactly these files (names and contents; the names
// do not repeat) in this order, as packing them would give. A damaged archive does not hold them;
// reading stops at the first difference.
bool ArchiveHolds(std::string_view bytes, bool compressed,
                  const std::vector<std::pair<std::string_view, std::string_view>>& files);

// Whether a name read from a data file may name a file of a flat device folder: a plain file name
// without control bytes.
bool IsDeviceFileName(std::string_view name);

}  // namespace tablo
