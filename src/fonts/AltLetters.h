#pragma once
// The eighteen Bashkir letters that Windows-1251 lacks. Stop names carry each as the byte 0x95 ("•")
// followed by a key character, and the fonts hold it as the Alt glyph of that key.
#include <utility>

namespace tablo {

// Key character and letter (Unicode), in the order of the letters' table.
extern const std::pair<unsigned char, char32_t> kAltLetters[18];

// The letter of a key character, 0 when the key stands for none; the key of a letter, 0 when none.
char32_t AltLetterOfKey(unsigned char key);
unsigned char KeyOfAltLetter(char32_t letter);

}  // namespace tablo
