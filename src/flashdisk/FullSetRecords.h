#pragma once
// Small helpers of the full-set readers: fixed-width record fields, zero-padded numbers, folder walks.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flashdisk/FlashDisk.h"

namespace tablo::fullset {

// The number written in decimal digits only, or nullopt (empty, another character, too long).
std::optional<int> DecimalField(std::string_view text);

// n zero-padded to width digits.
std::string Padded(int n, int width);

// An unsigned little-endian number of the bytes at offset (the caller checks the size).
uint32_t LittleEndian(std::string_view bytes, size_t offset, int width);

// "запись N", records counted from 1.
std::string RecordWhere(size_t index);

// The files under the root, relative with "/" (UTF-8), in name order, down to depth folders deep and
// at most maxFiles of them.
std::vector<std::string> FilesUnder(const std::filesystem::path& root, int depth, size_t maxFiles = 200000);

// The program without the colour suffix (four colour bytes and the sofit byte) that a colour board's
// programs carry after their end byte; the first program of a direction may have none.
std::string WithoutColourSuffix(std::string program);

// Why the 17-byte zone record is no zone, or empty; the zone itself in zone (absent for 17 bytes 0xFF).
std::string DecodeZone(std::string_view record, TDiskZone& zone);

}  // namespace tablo::fullset
