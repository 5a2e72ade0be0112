#pragma once
// Small readers that the layouts without the full set's folders share: framed blocks read with the
// reason they fail, the font image taken into the disk's fonts, and little- and big-endian numbers
// read from a byte string whose bounds the caller has checked.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "flashdisk/DiskReading.h"

namespace tablo {

// The longest file that can hold one framed block.
constexpr size_t kFramedFileLimit = 0xFFFF + 4;

// Why the bytes are not one whole framed block (length, payload, CRC-16/UMTS), or empty when they are.
std::string FramedBlockProblem(std::string_view block);

// The payload of the framed block in file; a missing file or a damaged block is reported as an error
// of that file and gives nothing.
std::optional<std::string> ReadFramedFile(TDiskReading& reading, const std::string& file, TDiskPlace place = {});

// The font image of file (framed) read into the disk's fonts; a damaged image is an error of the file.
void ReadFontsFile(TDiskReading& reading, const std::string& file);

// The font image read into the disk's fonts; a damaged image is an error of file.
void TakeFontImage(TDiskReading& reading, const std::string& file, std::string_view image);

inline uint32_t LittleEndian(std::string_view bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = width; i-- > 0;) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

inline uint32_t BigEndian(std::string_view bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// The zone of a 17-byte zone record: flags (bit 0 the box wraps, bits 1..7 azimuth / 3 + 1), then
// latMin, latMax, lonMin, lonMax as signed 32-bit big-endian numbers in 1/65536 arc-minute. 17 bytes
// 0xFF: no zone.
TDiskZone ZoneFromRecord(std::string_view record);

// The program without the colour suffix that colour boards get after each program (four colour bytes,
// each below 64, and the sofit byte), when it carries one: a program ends with its end byte.
std::string WithoutColourSuffix(std::string_view program, const DeviceProfile& profile, int board);

// The bytes of the 6-bit text of the panels' event lists (four letters 0xC0 + 6 bits per three bytes,
// most significant bits first), or nullopt when it holds another letter or no whole number of groups.
std::optional<std::string> DecodeSixBitText(std::string_view text);

// "байт N": the place of a finding inside a binary file.
inline std::string AtByte(size_t offset) { return "байт " + std::to_string(offset); }

}  // namespace tablo
