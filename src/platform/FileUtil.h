#pragma once
// Whole-file reading and the safe save: a temporary file in the same folder renamed over the old one,
// so a failed save leaves the old file whole.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tablo {

// Reads the whole file; raises TError naming the file when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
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
// WriteFileAtomic unless the file already holds exactly these bytes, so that an unchanged file keeps its
// time stamp and costs no write; returns whether it wrote.
bool WriteFileIfChanged(const std::filesystem::path& path, std::string_view bytes,
                        TDurability durability = TDurability::Durable);
// Writes everything still waiting in memory for the file system that holds path (a file or folder) to
// the disk, as the last step of writing a whole set of generated files, so that the set is on the disk
// (a flash disk may be pulled out next) when the program says it is written. Raises TError when the
// disk reports an error.
void FlushFileSystem(const std::filesystem::path& path);
// Text of a path for messages (UTF-8).
std::string PathForMessage(const std::filesystem::path& path);

}  // namespace tablo
