#pragma once
// Windows-1251 text. Every text of the system is held in memory as a Windows-1251 byte string; the
// functions here convert at the edges (UTF-8 for XML, file names and the terminal, UTF-16 for the
// controller's name lists) and give the code page's own upper and lower case.
//
// Source files are UTF-8: a literal that becomes data goes through Cp("...") once.
#include <cstdint>
#include <string>
#include <string_view>

namespace tablo {

// Unicode code point of a Windows-1251 byte. Byte 0x98, unassigned in the code page, maps to U+0098.
char32_t Cp1251ToUnicode(unsigned char byte);
// Windows-1251 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1251(char32_t cp);

std::string Cp1251ToUtf8(std::string_view text);
// The same, appended to out (for writers of long texts made of many pieces).
void AppendCp1251AsUtf8(std::string& out, std::string_view text);
// Characters without a Windows-1251 byte become '?'. Malformed UTF-8 bytes become '?' too.
std::string Utf8ToCp1251(std::string_view text);
// Shorthand for UTF-8 literals of the source code that become Windows-1251 data.
inline std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// UTF-16 little-endian bytes of a Windows-1251 text (no byte order mark).
std::string Cp1251ToUtf16LE(std::string_view text);
std::u16string Cp1251ToUtf16(std::string_view text);
std::string Utf16ToCp1251(std::u16string_view text);

// Decodes one UTF-8 sequence at pos, advancing pos; malformed input gives U+FFFD and advances one byte.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

unsigned char UpperChar(unsigned char c);
unsigned char LowerChar(unsigned char c);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Byte-wise comparison after case folding by the code page's table (not a collation).
bool SameTextNoCase(std::string_view a, std::string_view b);

std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

}  // namespace tablo
