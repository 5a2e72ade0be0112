#pragma once
// What `tablo unpack` does: extracts a flash-disk archive (.lzw, .pak, Images.itr) into a folder.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tablo::cli {

// Whether the archive holds LZW code streams (.lzw) or stored files (.pak, .itr), by its extension;
// another extension raises TUsageError.
bool ArchiveIsCompressed(const std::filesystem::path& archive);
// Checks the archive whole and only then writes its files into dir (created when missing); returns
// the names (Windows-1251) and sizes of the files in archive order. Raises TError naming the archive
// when it is damaged; nothing is written then.
std::vector<std::pair<std::string, size_t>> UnpackArchive(const std::filesystem::path& archive,
                                                          const std::filesystem::path& dir);

}  // namespace tablo::cli
