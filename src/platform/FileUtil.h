#pragma once
// Whole-file reading, the safe save and the safe copy: a temporary file in the same folder renamed over
// the old one, so a failed save or copy leaves the old file whole and a link at the target is replaced,
// never written through.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tablo {

// Reads the whole file; raises TError naming the file when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
// Reads the first bytes of the file, at most maxBytes (all of a shorter file); raises TError like
// ReadFileBytes.
std::string ReadFileHead(const std::filesystem::path& path, size_t maxBytes);
// Reads the file in blocks of up to 64 KB and hands each to take, in order; raises TError like
// ReadFileBytes.
void ReadFileBlocks(const std::filesystem::path& path, const std::function<void(std::string_view)>& take);
// Whether path is a regular file that holds exactly these bytes (false also when it cannot be read);
// a file of another size is not read.
bool FileHolds(const std::filesystem::path& path, std::string_view bytes);
// Writes bytes to a temporary file beside path and renames it over path. Raises TError naming the file
// on failure; the old file, if any, is then unchanged. Documents of the user are flushed to the disk
// before the rename (durable); generated output that is made again at will may skip that.
enum class TDurability { Durable, Generated };
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     TDurability durability = TDurability::Durable);
// WriteFileAtomic of the file name (a plain name) in the open folder dirFd, whose path is path (for
// messages). The caller has cleared the folder of stale temporaries (a listing with
// TTemporaries::Removed does).
void WriteFileAtomicAt(int dirFd, const std::string& name, const std::filesystem::path& path, std::string_view bytes,
                       TDurability durability = TDurability::Durable);
// WriteFileAtomic unless the file already holds exactly these bytes, so that an unchanged file keeps its
// time stamp and costs no write; returns whether it wrote.
bool WriteFileIfChanged(const std::filesystem::path& path, std::string_view bytes,
                        TDurability durability = TDurability::Durable);
// Copies source over target the same way (temporary file beside target, renamed over it). Raises TError
// naming the files on failure; a full disk is reported as "Недостаточно места на диске: <target>".
void CopyFileAtomic(const std::filesystem::path& source, const std::filesystem::path& target,
                    TDurability durability = TDurability::Durable);
// CopyFileAtomic unless target is a regular file (not a link) that already holds source's bytes;
// returns whether it copied.
bool CopyFileIfChanged(const std::filesystem::path& source, const std::filesystem::path& target,
                       TDurability durability = TDurability::Durable);
// Writes all bytes to an open file; raises TError naming file when the write fails, "Недостаточно места
// на диске: <file>" when the disk (or the user's quota) is full.
void WriteAllBytes(int fd, std::string_view bytes, const std::filesystem::path& file);

// The temporary files of the safe save and copy are named ".tablo-" + 8 characters 0-9a-z + ".tmp",
// whatever the target's name, so that a long name stays savable and no user file is taken for one. The
// writer holds an exclusive flock on its temporary until it is renamed; a temporary that nobody holds
// was left by a writer that died and is stale.
bool IsTemporaryName(std::string_view name);
// Removes the entry name of the open folder dirFd when it is a stale temporary; returns whether it did.
// A temporary being written by this or another process is left alone.
bool RemoveStaleTemporary(int dirFd, const char* name);
// Removes every stale temporary of the folder (errors ignored).
void RemoveStaleTemporaries(const std::filesystem::path& folder);

// Writes everything still waiting in memory for the file system that holds path (a file or folder) to
// the disk, as the last step of writing a whole set of generated files, so that the set is on the disk
// (a flash disk may be pulled out next) when the program says it is written. Raises TError when the
// disk reports an error.
void FlushFileSystem(const std::filesystem::path& path);
// A file time or clock reading of the system (seconds and nanoseconds), and the same as nanoseconds since
// the epoch in one number, as the folder listing and the file records compare times.
using TClockTime = std::remove_reference_t<decltype(std::declval<struct stat>().st_mtim)>;
inline int64_t NanosecondsOf(const TClockTime& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// Text of a path for messages (UTF-8).
std::string PathForMessage(const std::filesystem::path& path);

}  // namespace tablo
