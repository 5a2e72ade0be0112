#pragma once
// Small readers that the layouts without the full set's folders share: the font image taken into the
// disk's fonts, the panels' 6-bit text, and the place of a finding in a binary file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "flashdisk/DiskReading.h"

namespace tablo {

// The font image of file (framed) read into the disk's fonts; a damaged image is an error of the file.
void ReadFontsFile(TDiskReading& reading, const std::string& file);

// The font image read into the disk's fonts; a damaged image is an error of file.
void TakeFontImage(TDiskReading& reading, const std::string& file, std::string_view image);

// The bytes of the 6-bit text of the panels' event lists (four letters 0xC0 + 6 bits per three bytes,
// most significant bits first), or nullopt when it holds another letter or no whole number of groups.
std::optional<std::string> DecodeSixBitText(std::string_view text);

// "байт N": the place of a finding inside a binary file.
inline std::string AtByte(size_t offset) { return "байт " + std::to_string(offset); }

}  // namespace tablo
