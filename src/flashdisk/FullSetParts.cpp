// The parts of the full set that the route-file layout writes the same way: the group and route records,
// ZOLVASYS, the archives and manifests.
#include "flashdisk/FullSetParts.h"

#include <bit>
#include <cstring>
#include <map>
#include <system_error>

#include "compiler/Archive.h"
#include "compiler/FramedBlock.h"
#include "flashdisk/ContentChecks.h"
#include "flashdisk/FullSetRecords.h"
#include "platform/Crc.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace tablo {

using namespace fullset;
namespace fs = std::filesystem;

namespace {

// Every Groups.inf and Routes.inf record is this many bytes; Records cuts those files into slices
// of exactly this size.
constexpr size_t kRecordSize = 32;
constexpr size_t kFontImageLimit = 30000;  // the framed Fonts.dat the controller accepts
// The payload length that Brigh.dat must have once ReadFramed has removed the frame.
constexpr size_t kBrightnessSize = 48;
// data.nfo must be exactly this long; any other length is reported and no byte of it is checked.
constexpr size_t kDataNfoSize = 18;

// The records of a file of 32-byte records; a length that is no multiple of 32 is reported and the
// whole records before the rest are still read.
std::vector<std::string_view> Records(TDiskReading& reading, const std::string& file, std::string_view bytes,
                                      TDiskPlace place) {
    // Example: a 70-byte file gives an error placed at byte 64 and two records; its last 6 bytes
    // are ignored.
    if (bytes.size() % kRecordSize != 0)
        reading.Error(file, "длина файла " + std::to_string(bytes.size()) + " не кратна 32 байтам",
                      "байт " + std::to_string(bytes.size() / kRecordSize * kRecordSize), place);
    std::vector<std::string_view> records;
    // The condition at + 32 <= size drops a trailing partial record, so every slice holds exactly
    // 32 bytes and fixed offsets such as r[31] stay in range.
    for (size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize)
        records.push_back(bytes.substr(at, kRecordSize));
    return records;
}

// Whether the record's bytes from `from` on are all NUL.
bool NulPadded(std::string_view record, size_t from) {
    return record.find_first_not_of('\0', from) == std::string_view::npos;
}

// Reads group.folder/Routes.inf, up to 1 MiB, into the group's routes; groupPosition is the
// group's index in the disk's groups and goes into every error place. A missing or unreadable file
// leaves the group without routes.
void ReadRoutes(TDiskReading& reading, TDiskGroup& group, int groupPosition) {
    const std::string file = group.folder + "/Routes.inf";
    const TDiskPlace place{.group = groupPosition};
    const auto bytes = reading.Read(file, place, 1 << 20);
    if (!bytes) return;
    const auto records = Records(reading, file, *bytes, place);
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string_view r = records[i];
        const TDiskPlace at{.group = groupPosition, .route = static_cast<int>(i)};
        // The first three characters hold the route's position counted from 0, unlike groups,
        // which count from 1. A record whose position differs from its index is reported and
        // skipped, and later records keep their own index.
        const auto position = DecimalField(r.substr(0, 3));
        if (!position || *position != static_cast<int>(i)) {
            reading.Error(file, "неверный номер маршрута в записи", RecordWhere(i), at);
            continue;
        }
        // The route files' records (device type 3) hold a 27-character field and the colour bytes, no line end.
        const bool routeFiles = reading.Disk().layout == TDiskLayout::RouteFiles;
        // Default layout: title in bytes 3..22, a space at 23, CR at 24, NUL from 27 on; bytes 25
        // and 26 are not checked. A record of the wrong form is reported but still taken.
        if (!routeFiles && (r[23] != ' ' || r[24] != '\r' || !NulPadded(r, 27)))
            reading.Error(file, "неверный вид записи маршрута", RecordWhere(i), at);
        TDiskRoute route;
        route.position = static_cast<int>(i);
        // Example: group folder "001" and record 2 give "001/002".
        route.folder = group.folder + "/" + Padded(route.position, 3);
        // The title loses its trailing spaces: 20 bytes from byte 3 in the default layout, 27 in
        // route files.
        route.title = TrimRight(r.substr(3, routeFiles ? 27 : 20));
        group.routes.push_back(std::move(route));
    }
}

// The files an archive packs, against the folder beside it (the archive's name without its extension).
void CompareWithFolder(TDiskReading& reading, const std::string& file, const std::vector<TArchiveEntry>& entries) {
    // Example: "001/002.lzw" gives "001/002", "ZOLVASYS.pak" gives "ZOLVASYS"; the caller only
    // passes names that have a dot.
    const std::string folder = file.substr(0, file.rfind('.'));
    std::error_code ec;
    if (!fs::is_directory(reading.PathOf(folder), ec)) {
        reading.Error(file, "нет папки " + folder + ", которую упаковывает архив");
        return;
    }
    // The UTF-8 names of the packed entries, kept for the reverse check of the folder's files.
    std::map<std::string, bool> packed;
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // Entry names are stored in CP1251; disk paths are looked up in UTF-8.
        const std::string name = Cp1251ToUtf8(e.name);
        packed[name] = true;
        const std::string beside = folder + "/" + name;
        const std::string where = "файл " + std::to_string(i + 1) + " архива";
        if (!reading.Exists(beside)) {
            reading.Error(file, "файла " + name + " нет в папке " + folder, where);
            continue;
        }
        std::error_code sizeError;
        // The sizes are compared first, so a file of another size is never read whole; a failure
        // to get the size also counts as a mismatch.
        const auto size = fs::file_size(reading.PathOf(beside), sizeError);
        const auto bytes = !sizeError && size == e.data.size() ? reading.Read(beside) : std::nullopt;
        if (!bytes || *bytes != e.data)
            reading.Error(file, "файл " + name + " в архиве отличается от файла в папке " + folder, where);
    }
    // Depth 0 lists only the folder's own files and none of its subfolders. The folder's own .nfo
    // manifest is not expected in the archive.
    for (const auto& rel : FilesUnder(reading.PathOf(folder), 0)) {
        if (rel == ".nfo" || packed.count(rel)) continue;
        reading.Error(file, "файла " + rel + " папки " + folder + " нет в архиве");
    }
}

// Parses an archive whole with ReadArchive; the lowercased extension turns on LZW reading for
// .lzw. A TError from parsing is reported, and the folder comparison is then skipped.
void CheckArchive(TDiskReading& reading, const std::string& file) {
    // rfind always finds a dot, because CheckPackaging passes only names that contain one.
    const std::string ext = LowerCase(file.substr(file.rfind('.')));
    const auto bytes = reading.Read(file);
    if (!bytes) return;
    std::vector<TArchiveEntry> entries;
    try {
        entries = ReadArchive(*bytes, ext == ".lzw", file);
    } catch (const TError& e) {
        reading.Error(file, e.what());
        return;
    }
    // The slide package packs a folder of the work folder, not one of the disk.
    if (ext != ".itr") CompareWithFolder(reading, file, entries);
}

// Checks a .nfo manifest of up to 16 MiB. Each record is a length byte, a name of that many bytes,
// an 8-byte little-endian double state, a 4-byte size, a 4-byte CRC-32 and a CR.
void CheckManifest(TDiskReading& reading, const std::string& file) {
    const auto bytes = reading.Read(file, {}, 16 << 20);
    if (!bytes) return;
    // A manifest lists the files of its own folder: "001/.nfo" gives "001/", and the root's ".nfo"
    // gives "".
    const std::string folder = file.substr(0, file.size() - 4);  // "" or "NNN/"
    const std::string_view b = *bytes;
    size_t at = 0;
    for (size_t i = 0; at < b.size(); ++i) {
        const size_t nameLength = static_cast<uint8_t>(b[at]);
        // A record takes 1 + name + 17 bytes, e.g. 26 for an 8-byte name. This check keeps every
        // read below in range; a cut record ends the check.
        if (at + 1 + nameLength + 17 > b.size()) {
            reading.Error(file, "запись обрезана", RecordWhere(i));
            return;
        }
        const std::string name(b.substr(at + 1, nameLength));
        const size_t fields = at + 1 + nameLength;
        double state = 0;
        // The double is rebuilt from two little-endian 32-bit halves, low half first, and its bits
        // are copied into state.
        const uint64_t stateBits = static_cast<uint64_t>(LittleEndian(b, fields, 4)) |
                                   static_cast<uint64_t>(LittleEndian(b, fields + 4, 4)) << 32;
        std::memcpy(&state, &stateBits, sizeof state);
        const uint32_t size = LittleEndian(b, fields + 8, 4);
        const uint32_t crc = LittleEndian(b, fields + 12, 4);
        // Without the CR the start of the next record is unknown, so checking stops. Past this
        // point at has moved on, so a bad name only skips its own record.
        if (b[fields + 16] != '\r') {
            reading.Error(file, "нет метки конца записи", RecordWhere(i));
            return;
        }
        at = fields + 17;
        if (!IsDeviceFileName(name)) {
            reading.Error(file, "недопустимое имя файла в записи", RecordWhere(i));
            continue;
        }
        // Only a state of exactly 1.0 is checked against the disk.
        if (state != 1.0) continue;  // a file that did not exist when it was listed
        const std::string utf8 = Cp1251ToUtf8(name);
        const std::string target = folder + utf8;
        const fs::path path = reading.PathOf(target);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            reading.Error(file, "файл " + utf8 + " не найден", RecordWhere(i));
            continue;
        }
        const auto actual = fs::file_size(path, ec);
        if (ec || actual != size) {
            reading.Error(file,
                          "размер файла " + utf8 + " " + std::to_string(actual) + " не совпадает с записью (" +
                              std::to_string(size) + ")",
                          RecordWhere(i));
            continue;
        }
        // Crc32File throws a TError when the file cannot be read; that case is reported as an
        // unreadable file rather than as a checksum mismatch.
        try {
            if (Crc32File(path) != crc)
                reading.Error(file, "контрольная сумма файла " + utf8 + " не совпадает с записью", RecordWhere(i));
        } catch (const TError&) {
            reading.Error(file, "файл " + utf8 + " не читается", RecordWhere(i));
        }
    }
}

// data.nfo is required only for a profile with a display or a server link. When the file is
// present it is checked in every case.
void CheckDataNfo(TDiskReading& reading) {
    const DeviceProfile& p = reading.Profile();
    const bool expected = p.UseDisplay || p.Server;
    if (!reading.Exists("data.nfo")) {
        if (expected) reading.Error("data.nfo", "файл не найден");
        return;
    }
    const auto bytes = reading.Read("data.nfo", {}, 1024);
    if (!bytes) return;
    if (bytes->size() != kDataNfoSize) {
        reading.Error("data.nfo", "длина файла " + std::to_string(bytes->size()) + " вместо 18 байт");
        return;
    }
    // Bytes 2 and 3, little-endian, hold the compile month, 1..12.
    const uint32_t month = LittleEndian(*bytes, 2, 2);
    if (month < 1 || month > 12) reading.Error("data.nfo", "неверная дата компиляции", "байт 2");
    // Byte 16 holds the group count modulo 256: 300 groups are written as 44, and the found count
    // is masked the same way before the comparison.
    const size_t groups = static_cast<uint8_t>((*bytes)[16]);
    if (groups != (reading.Disk().groups.size() & 0xFF))
        reading.Error("data.nfo",
                      "число групп " + std::to_string(groups) + " не совпадает с найденным (" +
                          std::to_string(reading.Disk().groups.size()) + ")",
                      "байт 16");
    // Byte 17 is the schedule flag, 0 or 1.
    if (static_cast<uint8_t>((*bytes)[17]) > 1) reading.Error("data.nfo", "неверный признак расписания", "байт 17");
}

}  // namespace

void ReadGroupsAndRoutes(TDiskReading& reading) {
    const std::string file = "ZOLVASYS/Groups.inf";
    auto& groups = reading.Disk().groups;
    if (!reading.Exists(file)) {
        // An empty project writes no group records; a disk with group folders needs them.
        std::error_code ec;
        // Only a "001" folder marks a disk as having groups; without that folder a missing
        // Groups.inf is taken as an empty project.
        if (fs::is_directory(reading.PathOf("001"), ec)) reading.Error(file, "файл не найден");
        return;
    }
    const auto bytes = reading.Read(file, {}, 1 << 20);
    if (!bytes) return;
    const auto records = Records(reading, file, *bytes, {});
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string_view r = records[i];
        const TDiskPlace at{.group = static_cast<int>(i)};
        const auto number = DecimalField(r.substr(0, 3));
        // Group numbers count from 1, so record 0 must hold "001". A record with the wrong number
        // is reported and skipped.
        if (!number || *number != static_cast<int>(i) + 1) {
            reading.Error(file, "неверный номер группы в записи", RecordWhere(i), at);
            continue;
        }
        // The route files' records (device type 3) hold a 28-character name and end with the line end.
        const bool routeFiles = reading.Disk().layout == TDiskLayout::RouteFiles;
        // Default: name in bytes 3..18, CR at 19, NUL from 20 on. Route files: name in bytes
        // 3..30, CR at 31. The ternary binds more loosely than ||, so the NUL check applies only
        // to the default. A record of the wrong form is reported but still taken.
        if (routeFiles ? r[31] != '\r' : r[19] != '\r' || !NulPadded(r, 20))
            reading.Error(file, "неверный вид записи группы", RecordWhere(i), at);
        TDiskGroup group;
        group.number = *number;
        group.name = TrimRight(r.substr(3, routeFiles ? 28 : 16));
        // Example: number 7 gives folder "007", which holds its Routes.inf and its route folders.
        group.folder = Padded(*number, 3);
        groups.push_back(std::move(group));
    }
    // Routes are read only after all group records. Each group passes its index in groups, which
    // differs from its record index once an earlier record was skipped.
    for (size_t g = 0; g < groups.size(); ++g) ReadRoutes(reading, groups[g], static_cast<int>(g));
}

// Fonts.dat is read first because its fonts become the disk's fonts, and the board programs below
// are checked against them.
void ReadSystemFolder(TDiskReading& reading) {
    const bool fullSet = reading.Disk().layout == TDiskLayout::FullSet;
    const std::string fonts = "ZOLVASYS/Fonts.dat";
    // The read limit is the largest framed payload plus the 4 frame bytes.
    if (auto block = reading.Read(fonts, {}, kMaxFramedPayload + 4)) {
        // The 30000 limit covers the whole block, frame bytes included; an oversized block is
        // reported but still parsed.
        if (block->size() > kFontImageLimit)
            reading.Error(fonts, "размер шрифтов превышает допустимый (" + std::to_string(block->size()) + " > 30000)");
        if (std::string problem = FramedBlockProblem(*block); !problem.empty()) {
            reading.Error(fonts, problem);
        } else {
            try {
                // The payload lies between the 2-byte head and the last 2 bytes of the block.
                reading.Disk().fonts = ReadFontImage(std::string_view(*block).substr(2, block->size() - 4));
            } catch (const TError& e) {
                reading.Error(fonts, e.what());
            }
        }
    }
    // The 16-row font image and the brightness table belong to the full set; elsewhere they are checked
    // when present.
    for (const char* name : {"ZOLVASYS/Fonts16.dat", "ZOLVASYS/Brigh.dat"}) {
        // In the full set both files are read unconditionally; in the other layouts an absent file
        // is skipped.
        if (!fullSet && !reading.Exists(name)) continue;
        const auto payload = reading.ReadFramed(name);
        if (!payload) continue;
        if (std::string(name).ends_with("Fonts16.dat")) {
            try {
                // Fonts16.dat is parsed only to find damage; its fonts are not kept.
                ReadFontImage(*payload);
            } catch (const TError& e) {
                reading.Error(name, e.what());
            }
        } else if (payload->size() != kBrightnessSize) {
            reading.Error(name, "длина таблицы яркости " + std::to_string(payload->size()) + " вместо 48 байт");
        }
    }
    // The stop-script images: one board program per board slot.
    for (int b = 0; b < kBoardCount; ++b) {
        const std::string name = "ZOLVASYS/" + std::to_string(b) + ".dat";
        if (!reading.Exists(name)) continue;
        const auto program = reading.ReadFramed(name);
        if (!program) continue;
        const TBoardProfile& board = reading.Profile().Boards[static_cast<size_t>(b)];
        std::string problem = board.Active() ? CheckBoardProgram(*program, board, reading.Disk().fonts.get())
                                             : "табло " + std::to_string(b) + " нет в профиле";
        if (!problem.empty()) reading.Error(name, problem);
    }
}

void CheckPackaging(TDiskReading& reading) {
    const TFlashDisk& disk = reading.Disk();
    // The walk goes down to depth 3, so it finds manifests and archives in the root and up to
    // three folders below it.
    for (const std::string& file : FilesUnder(disk.root, 3)) {
        const size_t slash = file.rfind('/');
        const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
        const size_t dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : LowerCase(name.substr(dot));
        // Only the exact name ".nfo" is treated as a manifest.
        if (name == ".nfo")
            CheckManifest(reading, file);
        else if (dot > 0 && (ext == ".lzw" || ext == ".pak" || ext == ".itr"))
            CheckArchive(reading, file);
    }
    // The packed folders a controller with a display or a server link reads from their archives.
    const DeviceProfile& p = reading.Profile();
    if (disk.layout == TDiskLayout::FullSet && (p.UseDisplay || p.Server)) {
        // A server link needs .pak archives, a display alone .lzw. The system folder and each
        // route folder must each have theirs, e.g. "001/002.pak".
        const std::string ext = p.Server ? ".pak" : ".lzw";
        if (!reading.Exists("ZOLVASYS" + ext)) reading.Error("ZOLVASYS" + ext, "файл не найден");
        for (size_t g = 0; g < disk.groups.size(); ++g)
            for (const auto& route : disk.groups[g].routes)
                if (!reading.Exists(route.folder + ext))
                    reading.Error(route.folder + ext, "файл не найден", {},
                                  {.group = static_cast<int>(g), .route = route.position});
    }
    // CheckDataNfo compares byte 16 with the disk's groups, so the groups must already have been
    // read.
    CheckDataNfo(reading);
}

}  // namespace tablo
