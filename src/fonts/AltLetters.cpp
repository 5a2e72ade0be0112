/*
 * Maps key characters and the eighteen letters of kAltLetters to each other by a linear search
 * over the table, in either direction; both lookups return 0 when no entry matches, and on a
 * repeated entry the first one wins.
 */
#include "fonts/AltLetters.h"

namespace tablo {

const std::pair<unsigned char, char32_t> kAltLetters[18] = {
    {'U', 0x0492}, {'J', 0x0493},  {'P', 0x0498}, {':', 0x0499}, {'R', 0x04A0}, {'F', 0x04A1},
    {'Y', 0x04A2}, {'H', 0x04A3},  {'W', 0x04AA}, {'S', 0x04AB}, {'E', 0x04AE}, {'D', 0x04AF},
    {'[', 0x04BA}, {'\'', 0x04BB}, {'T', 0x04D8}, {'G', 0x04D9}, {'O', 0x04E8}, {'L', 0x04E9},
};

char32_t AltLetterOfKey(unsigned char key) {
    for (const auto& [k, letter] : kAltLetters)
        if (k == key) return letter;
    return 0;
}

unsigned char KeyOfAltLetter(char32_t letter) {
    for (const auto& [k, l] : kAltLetters)
        if (l == letter) return k;
    return 0;
}

}  // namespace tablo
