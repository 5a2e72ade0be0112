#pragma once
// The eighteen Bashkir letters that Windows-1251 lacks. Stop names carry each as the byte 0x95 ("•")
// followed by a key character, and the fonts hold it as the Alt glyph of that key.
#include <string>
#include <string_view>
#include <utility>

namespace tablo {

constexpr unsigned char kAltMarker = 0x95;  // "•" + key: a letter missing from Windows-1251

// Key character and letter (Unicode), in the order of the letters' table.
extern const std::pair<unsigned char, char32_t> kAltLetters[18];

// The letter of a key character, 0 when the key stands for none; the key of a letter, 0 when none.
char32_t AltLetterOfKey(unsigned char key);
unsigned char KeyOfAltLetter(char32_t letter);

// Windows-1251 text with "•"-key pairs to Unicode (each pair one letter) and back; a character that is
// neither in the code page nor an Alt letter becomes "?".
std::u32string StopTextToUnicode(std::string_view text);
std::string UnicodeToStopText(std::u32string_view text);
// UTF-8 text (a map file's) as a stop text: UnicodeToStopText of its characters.
std::string Utf8ToStopText(std::string_view utf8);

}  // namespace tablo
