/*
 * Converts stop texts between Windows-1251 with marker-key pairs and Unicode by a linear search of
 * the eighteen-entry table in either direction. StopTextToUnicode reads a marker followed by a
 * known key as one letter. UnicodeToStopText writes such a letter back as marker plus key.
 * Utf8ToStopText decodes UTF-8 first and then takes the Unicode path.
 */
#include "platform/AltLetters.h"

#include "platform/Text.h"

namespace tablo {

const std::pair<unsigned char, char32_t> kAltLetters[18] = {
    {'U', 0x0492}, {'J', 0x0493},  {'P', 0x0498}, {':', 0x0499}, {'R', 0x04A0}, {'F', 0x04A1},
    {'Y', 0x04A2}, {'H', 0x04A3},  {'W', 0x04AA}, {'S', 0x04AB}, {'E', 0x04AE}, {'D', 0x04AF},
    {'[', 0x04BA}, {'\'', 0x04BB}, {'T', 0x04D8}, {'G', 0x04D9}, {'O', 0x04E8}, {'L', 0x04E9},
};

char32_t AltLetterOfKey(unsigned char key) {
    for (const auto& [k, letter] : kAltLetters)
        if (k == key) return letter;
    // 0 also means "no letter", so callers can test the result directly in an if.
    return 0;
}

unsigned char KeyOfAltLetter(char32_t letter) {
    for (const auto& [k, l] : kAltLetters)
        if (l == letter) return k;
    return 0;
}

std::u32string StopTextToUnicode(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A marker at the very end of the text, or one followed by a byte that is no key, is
        // converted as an ordinary code page byte.
        if (c == kAltMarker && i + 1 < text.size()) {
            if (const char32_t letter = AltLetterOfKey(static_cast<unsigned char>(text[i + 1]))) {
                out += letter;
                ++i;
                continue;
            }
        }
        out += Cp1251ToUnicode(c);
    }
    return out;
}

std::string UnicodeToStopText(std::u32string_view text) {
    std::string out;
    for (const char32_t cp : text) {
        // Table letters are checked before the code page, so they always become a marker pair.
        if (const unsigned char key = KeyOfAltLetter(cp)) {
            out += static_cast<char>(kAltMarker);
            out += static_cast<char>(key);
            continue;
        }
        const int b = UnicodeToCp1251(cp);
        // A negative b means the code point has no Windows-1251 byte, so it is written as '?'.
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

std::string Utf8ToStopText(std::string_view utf8) {
    std::u32string text;
    // DecodeUtf8 moves i past each character it reads, so the loop has no step of its own.
    for (size_t i = 0; i < utf8.size();) text += DecodeUtf8(utf8, i);
    return UnicodeToStopText(text);
}

}  // namespace tablo
