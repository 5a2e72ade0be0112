// tablo unpack ARCHIVE DIR: extracts a flash-disk archive (.lzw, .pak, Images.itr) after checking its
// CRC-32 trailer, to see what the controller will read. Nothing is written when the archive is damaged,
// and no extracted name leaves DIR.
#include <filesystem>
#include <iostream>

#include "cli/Command.h"
#include "compiler/Archive.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace tablo::cli {
namespace {

namespace fs = std::filesystem;

// Whether the archive holds LZW code streams (.lzw) or stored files (.pak, .itr).
bool Compressed(const fs::path& archive) {
    const std::string ext = LowerCase(archive.extension().string());
    if (ext == ".lzw") return true;
    if (ext == ".pak" || ext == ".itr") return false;
    throw TUsageError{"неизвестный вид архива " + archive.string() + " (ожидается .lzw, .pak или .itr)"};
}

int RunUnpack(const TArgs& args) {
    const fs::path archive = args.Positional(0);
    const fs::path dir = args.Positional(1);
    if (args.Positional().size() > 2) throw TUsageError{"лишний аргумент: " + args.Positional(2)};
    const bool compressed = Compressed(archive);
    const auto entries = ReadArchive(ReadFileBytes(archive), compressed, PathForMessage(archive));
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) throw TError("Не удалось создать папку " + PathForMessage(dir));
    for (const TArchiveEntry& e : entries) {
        const std::string name = Cp1251ToUtf8(e.name);
        WriteFileAtomic(dir / name, e.data);
        std::cout << name << "\t" << e.data.size() << "\n";
    }
    return kExitOk;
}

std::string CheckArchive(const fs::path& file, TCheckContext&) {
    try {
        ReadArchive(ReadFileBytes(file), Compressed(file), PathForMessage(file));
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
