#pragma once
// Small text helpers shared by the file formats and the compiler. Texts are Windows-1251 byte strings.
// (Relative and expanded paths against the work folder are TSetup::RelativePath / TSetup::ExpandPath.)
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Collation.h"

namespace tablo {

// The part after the last "\" (or "/") and before the last "." of that part (the whole part when it
// has no ".").
std::string FileTitle(std::string_view path);

// Base-36 digits "0".."9", "A".."Z"; at least minDigits digits (leading zeros); least significant
// digit first when leastFirst is set. "0" for value 0 with no minimum.
std::string Base36(uint64_t value, int minDigits = 0, bool leastFirst = false);
// Adds one to a base-36 digit text: "0Z" → "10", "ZZ" → "100", "" → "1".
std::string Base36Increment(std::string_view text);

// Transliterated device file name: Cyrillic letters to upper-case Latin, "Ё"/"ё" to "E", characters
// that a device file system does not take to "_", everything else unchanged. Same length as text.
std::string DeviceFileName(std::string_view text);
// Whether c is a character that DeviceFileName gives (printable ASCII but for the characters it replaces).
bool IsDeviceFileChar(char c);
// Whether name has the form of the media device names that the compiler makes from DeviceFileName:
// titleLength characters DeviceFileName gives, then separator, then four base-36 digits ("0".."9",
// "A".."Z"), then extension, exactly. (The sound names: 4, "", "", the suffix growing into the title
// when collisions carry it to five digits; the video names: the length of the file's title, "_" and
// the file's own extension.)
bool IsMediaDeviceName(std::string_view name, size_t titleLength, std::string_view separator,
                       std::string_view extension);

// Length of the longest piece of b that occurs in a, both compared upper-cased; 0 when none.
int LongestCommonSubstring(std::string_view a, std::string_view b);

// Binary search of key in a list sorted by less-than under compare (default: CompareText). Returns
// whether the key was found and sets index to its place, or to the insertion point when not found.
bool SortedSearch(std::string_view key, const std::vector<std::string>& sorted, size_t& index,
                  const std::function<int(std::string_view, std::string_view)>& compare = CompareText);

// Modification time of a file (stored path), 0 when it does not exist.
std::time_t FileTime(std::string_view storedPath);

}  // namespace tablo
