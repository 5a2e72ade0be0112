#pragma once
// Checksums of the device files: one table-driven implementation, most significant bit first, no
// reflection, no final xor. With the initial values below it gives CRC-16/UMTS (initial 0, check value
// of "123456789" 0xFEE8), CRC-16/CMS (initial 0xFFFF, 0xAEE7) and CRC-32/MPEG-2 (initial 0xFFFFFFFF,
// 0x0376E6E7). The tables are built at compile time.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tablo {

constexpr uint16_t kCrc16Poly = 0x8005;
constexpr uint32_t kCrc32Poly = 0x04C11DB7;

// One step: table16[(crc >> 8) ^ byte] ^ (crc << 8), kept to 16 bits.
uint16_t Crc16Step(uint16_t crc, uint8_t byte);
// One step: table32[(crc >> 24) ^ byte] ^ (crc << 8).
uint32_t Crc32Step(uint32_t crc, uint8_t byte);

// The step over every byte of the text.
uint16_t Crc16(std::string_view bytes, uint16_t initial);
uint32_t Crc32(std::string_view bytes, uint32_t initial);
// The step over 0xFF, 0xFE and then each 16-bit character's low and high byte (UTF-16LE with its BOM).
uint32_t Crc32Wide(std::u16string_view text, uint32_t initial);
// Initial 0xFFFFFFFF, the step over every byte of the file; 0xFFFFFFFF when the file does not exist.
// A file that exists but cannot be read raises TError naming it.
uint32_t Crc32File(const std::filesystem::path& path);

inline uint16_t Crc16Umts(std::string_view bytes) { return Crc16(bytes, 0); }
inline uint16_t Crc16Cms(std::string_view bytes) { return Crc16(bytes, 0xFFFF); }
inline uint32_t Crc32Mpeg2(std::string_view bytes) { return Crc32(bytes, 0xFFFFFFFF); }

}  // namespace tablo
