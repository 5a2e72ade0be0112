/*
 * Implements the reading context's helpers: findings are appended to the shared vector, files are
 * resolved under the disk's root, and every read failure becomes an error finding for that file
 * plus nullopt, so readers only test the optional. ReadFramed builds on Read and caps the file at
 * the largest framed payload plus its four framing bytes. It then checks the block with
 * FramedBlockProblem and strips the framing. FramedBlockProblem returns an empty string for a good
 * block and a UTF-8 message otherwise.
 */
#include "flashdisk/DiskReading.h"

#include <system_error>
#include <utility>

#include "compiler/FramedBlock.h"
#include "platform/Crc.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"

namespace tablo {

namespace fs = std::filesystem;

void TDiskReading::Error(std::string file, std::string what, std::string where, TDiskPlace place) {
    findings_.push_back({TFindingLevel::Error, std::move(file), std::move(what), std::move(where), place});
}

void TDiskReading::Warning(std::string file, std::string what, std::string where, TDiskPlace place) {
    findings_.push_back({TFindingLevel::Warning, std::move(file), std::move(what), std::move(where), place});
}

fs::path TDiskReading::PathOf(const std::string& relative) const {
    // Building the path from a u8string makes the bytes be taken as UTF-8 rather than the
    // platform's narrow encoding.
    return disk_.root / fs::path(std::u8string(relative.begin(), relative.end()));
}

bool TDiskReading::Exists(const std::string& relative) const {
    std::error_code ec;
    // The error_code form makes a missing or inaccessible path give false instead of throwing.
    return fs::is_regular_file(PathOf(relative), ec);
}

std::optional<std::string> TDiskReading::Read(const std::string& relative, TDiskPlace place, size_t maxBytes) {
    const fs::path path = PathOf(relative);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        Error(relative, "файл не найден", {}, place);
        return std::nullopt;
    }
    // On failure file_size sets ec and returns -1 cast to an unsigned size, so ec must be tested
    // before the size is compared.
    const auto size = fs::file_size(path, ec);
    if (ec) {
        Error(relative, "файл не читается", {}, place);
        return std::nullopt;
    }
    if (size > maxBytes) {
        Error(relative, "файл слишком велик (" + std::to_string(size) + " байт)", {}, place);
        return std::nullopt;
    }
    try {
        return ReadFileBytes(path);
    } catch (const TError&) {
        Error(relative, "файл не читается", {}, place);
        return std::nullopt;
    }
}

std::optional<std::string> TDiskReading::ReadFramed(const std::string& relative, TDiskPlace place) {
    // The cap admits the 2 length bytes and 2 CRC bytes around the largest payload.
    auto bytes = Read(relative, place, kMaxFramedPayload + 4);
    if (!bytes) return std::nullopt;
    if (std::string problem = FramedBlockProblem(*bytes); !problem.empty()) {
        Error(relative, problem, {}, place);
        return std::nullopt;
    }
    // Drops the 2 length bytes and the 2 CRC bytes: a 10-byte block gives its bytes 2 to 7.
    return bytes->substr(2, bytes->size() - 4);
}

std::string FramedBlockProblem(std::string_view block) {
    if (block.size() < 4) return "файл короче заголовка блока (" + std::to_string(block.size()) + " байт)";
    // The length is little-endian: bytes 0x05 0x01 give 261.
    const size_t length = static_cast<uint8_t>(block[0]) | static_cast<size_t>(static_cast<uint8_t>(block[1])) << 8;
    // The file must hold exactly length, payload and CRC: a length of 3 needs 7 bytes.
    if (length + 4 != block.size())
        return "длина блока " + std::to_string(length) + " не совпадает с размером файла " +
               std::to_string(block.size());
    const uint16_t stored =
        static_cast<uint16_t>(static_cast<uint8_t>(block[length + 2]) | static_cast<uint8_t>(block[length + 3]) << 8);
    // The CRC covers the length field and the payload; it is stored little-endian right after
    // them.
    if (Crc16Umts(block.substr(0, length + 2)) != stored) return "неверная контрольная сумма блока";
    return {};
}

}  // namespace tablo
