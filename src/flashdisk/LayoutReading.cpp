#include "flashdisk/LayoutReading.h"

#include "flashdisk/ContentChecks.h"
#include "fonts/ProgramCodes.h"
#include "platform/Crc.h"
#include "platform/Error.h"

namespace tablo {

std::string FramedBlockProblem(std::string_view block) {
    if (block.size() < 4) return "блок короче 4 байт";
    const size_t length = LittleEndian(block, 0, 2);
    if (length + 4 != block.size())
        return "длина блока " + std::to_string(length) + " не совпадает с размером файла " +
               std::to_string(block.size());
    if (Crc16Umts(block.substr(0, length + 2)) != LittleEndian(block, length + 2, 2))
        return "неверная контрольная сумма блока";
    return {};
}

std::optional<std::string> ReadFramedFile(TDiskReading& reading, const std::string& file, TDiskPlace place) {
    auto bytes = reading.Read(file, place, kFramedFileLimit);
    if (!bytes) return std::nullopt;
    if (const std::string problem = FramedBlockProblem(*bytes); !problem.empty()) {
        reading.Error(file, problem, {}, place);
        return std::nullopt;
    }
    return bytes->substr(2, bytes->size() - 4);
}

TDiskZone ZoneFromRecord(std::string_view record) {
    TDiskZone zone;
    if (record.size() != 17 || record.find_first_not_of('\xFF') == std::string_view::npos) return zone;
    zone.present = true;
    const auto angle = [&](size_t at) { return static_cast<int32_t>(BigEndian(record, at, 4)) / (60.0 * 65536.0); };
    zone.latMin = angle(1);
    zone.latMax = angle(5);
    zone.lonMin = angle(9);
    zone.lonMax = angle(13);
    const int code = static_cast<uint8_t>(record[0]) >> 1;
    zone.azimuth = code > 0 ? (code - 1) * 3 : -1;
    return zone;
}

std::string WithoutColourSuffix(std::string_view program, const DeviceProfile& profile, int board) {
    constexpr size_t kSuffix = 5;
    if (board < 0 || board >= static_cast<int>(profile.Boards.size()) ||
        !profile.Boards[static_cast<size_t>(board)].Color)
        return std::string(program);
    if (program.size() <= kSuffix || static_cast<uint8_t>(program[program.size() - kSuffix - 1]) != kPrgEnd)
        return std::string(program);
    for (size_t i = program.size() - kSuffix; i < program.size() - 1; ++i)
        if (static_cast<uint8_t>(program[i]) >= 64) return std::string(program);
    return std::string(program.substr(0, program.size() - kSuffix));
}

void TakeFontImage(TDiskReading& reading, const std::string& file, std::string_view image) {
    try {
        reading.Disk().fonts = ReadFontImage(image);
    } catch (const TError& e) {
        reading.Error(file, std::string("шрифты не читаются: ") + e.what());
    }
}

void ReadFontsFile(TDiskReading& reading, const std::string& file) {
    if (auto image = ReadFramedFile(reading, file)) TakeFontImage(reading, file, *image);
}

}  // namespace tablo
