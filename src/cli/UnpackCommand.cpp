// tablo unpack ARCHIVE DIR: extracts a flash-disk archive (.lzw, .pak, Images.itr) after checking its
// CRC-32 trailer, to see what the controller will read. Nothing is written when the archive is damaged,
// and no extracted name leaves DIR.
#include <filesystem>
#include <iostream>

#include "cli/Command.h"
#include "cli/Unpack.h"
#include "compiler/Archive.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace tablo::cli {

namespace fs = std::filesystem;

bool ArchiveIsCompressed(const fs::path& archive) {
    const std::string ext = LowerCase(archive.extension().string());
    if (ext == ".lzw") return true;
    if (ext == ".pak" || ext == ".itr") return false;
    throw TUsageError{"неизвестный вид архива " + archive.string() + " (ожидается .lzw, .pak или .itr)"};
}

std::vector<std::pair<std::string, size_t>> UnpackArchive(const fs::path& archive, const fs::path& dir) {
    const bool compressed = ArchiveIsCompressed(archive);
    const auto entries = ReadArchive(ReadFileBytes(archive), compressed, PathForMessage(archive));
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) throw TError("Не удалось создать папку " + PathForMessage(dir));
    std::vector<std::pair<std::string, size_t>> written;
    written.reserve(entries.size());
    for (const TArchiveEntry& e : entries) {
        // What is unpacked can be unpacked again at will: it is not flushed to the disk file by file.
        WriteFileAtomic(dir / Cp1251ToUtf8(e.name), e.data, TDurability::Generated);
        written.emplace_back(e.name, e.data.size());
    }
    return written;
}

namespace {

int RunUnpack(const TArgs& args) {
    const fs::path archive = args.Positional(0);
    const fs::path dir = args.Positional(1);
    if (args.Positional().size() > 2) throw TUsageError{"лишний аргумент: " + args.Positional(2)};
    for (const auto& [name, size] : UnpackArchive(archive, dir))
        std::cout << Cp1251ToUtf8(name) << "\t" << size << "\n";
    return kExitOk;
}

std::string CheckArchive(const fs::path& file, TCheckContext&) {
    try {
        ReadArchive(ReadFileBytes(file), ArchiveIsCompressed(file), PathForMessage(file));
    } catch (const TError& e) {
        return e.what();
    }
    return {};
}

TRegisterCommand reg{{"unpack",
                      "ARCHIVE DIR",
                      "распаковывает архив флэш-диска (.lzw, .pak, Images.itr) в папку DIR, проверив его "
                      "контрольную сумму",
                      {},
                      {},
                      RunUnpack}};

TRegisterChecker checker{{"архив флэш-диска",
                          [](const std::string& lower) {
                              const auto ends = [&](const char* s) {
                                  const std::string e(s);
                                  return lower.size() >= e.size() &&
                                         lower.compare(lower.size() - e.size(), e.size(), e) == 0;
                              };
                              return ends(".lzw") || ends(".pak") || ends(".itr");
                          },
                          CheckArchive}};

}  // namespace
}  // namespace tablo::cli
