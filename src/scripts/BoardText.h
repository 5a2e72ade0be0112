#pragma once
// Board text: one line of Windows-1251 characters in which "/" starts a short code.
//
//   "//"       the character "/"                 "/C"d    colour of the following glyphs (0 red, 1 yellow,
//   "/E"x      the Alt glyph of character x                2 green)
//   "/#"nnn    glyph number nnn of the font       "/F"nnn  font selector of the following glyphs
//   "/T"nn     data field filled by the controller "/"+other character: ignored
//
// The code letter is accepted in either case. A code whose argument runs past the end of the text is
// incomplete; readers stop there. Stop names carry the letters missing from Windows-1251 as the byte
// 0x95 followed by a key character; the fonts hold them as Alt glyphs of the key.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AltLetters.h"

namespace tablo {

enum class TCodeKind {
    Plain,       // a plain character (value: its byte)
    Slash,       // "//" (value: '/')
    Alt,         // "/E"x (value: x)
    Number,      // "/#"nnn (value: nnn)
    Field,       // "/T"nn (value: nn)
    Colour,      // "/C"d (value: d)
    Font,        // "/F"nnn (value: nnn)
    Ignored,     // "/" + any other character
    Incomplete,  // a code cut off by the end of the text (runs to the end)
};

struct TTextCode {
    TCodeKind kind = TCodeKind::Plain;
    size_t pos = 0;     // first byte
    size_t length = 0;  // bytes taken
    int value = 0;
    bool valid = true;  // false: a non-numeric argument (value then 0)

    bool Visible() const {
        return kind == TCodeKind::Plain || kind == TCodeKind::Slash || kind == TCodeKind::Alt ||
               kind == TCodeKind::Number || kind == TCodeKind::Field;
    }
    bool Attribute() const { return kind == TCodeKind::Colour || kind == TCodeKind::Font; }
};

// The slash-code scanner: the code or character starting at pos (pos < text.size()).
TTextCode ScanCode(std::string_view text, size_t pos);
// Every code of the text in order.
std::vector<TTextCode> ScanText(std::string_view text);

// One visible element with the attributes in force for it. begin is the byte offset of the first
// attribute code that belongs to it (the codes directly in front of it), codePos that of its own code.
struct TTextElement {
    size_t begin = 0;
    size_t codePos = 0;
    size_t end = 0;
    TTextCode code;
    uint8_t font = 0;
    uint8_t colour = 0;
};
// The visible elements; trailing attribute codes that no element follows belong to none.
std::vector<TTextElement> TextElements(std::string_view text);
// Font and colour in force at the end of the text.
std::pair<uint8_t, uint8_t> AttributesAtEnd(std::string_view text);

// Code texts in the upper-case forms the system writes: "/F007", "/C1", "/E" + x, "/#012", "/T05".
std::string FontCode(uint8_t selector);
std::string ColourCode(uint8_t colour);
std::string AltCode(char key);
std::string NumberCode(int number);
std::string FieldCode(int field);

// Data fields "/T"nn: sample text shown for them (Windows-1251; empty for an unknown field and for the
// fields 64 and 65, which are drawn as numbered glyphs) and the caption of the data menu.
std::string FieldSample(int field);
std::string FieldCaption(int field);
// Fields of the data menu in its order: 0, 1, 2, 3, 4, 5, 6, 9, 7.
const std::vector<int>& DataMenuFields();

// Stop text to board text: "/" → "//", 0x95 → "/E"; other bytes unchanged.
std::string EscapeStopText(std::string_view text);
// Typed or pasted plain text to board text: "/" → "//", control characters → space.
std::string EscapePlainText(std::string_view text);
// Board text to plain text: "//" → "/", "/E"x → x, "/#"nnn → "#", "/T"nn → sample, attributes vanish.
std::string PlainOfText(std::string_view boardText);
// Number of bytes other than 0x95.
size_t DisplayLength(std::string_view text);

// Letters missing from Windows-1251: kAltMarker, AltLetterOfKey, KeyOfAltLetter, StopTextToUnicode and
// UnicodeToStopText come from platform/AltLetters.h.

// Hyphenation of a word to at most n characters: the front (ending in "-" unless it ends at a
// non-letter), the number of characters of the word it takes, and whether a good point was found.
struct THyphenation {
    std::u32string front;
    size_t taken = 0;
    bool good = false;
};
THyphenation Hyphenate(std::u32string_view word, int n);

// Word wrap of a stop text to lines of at most width characters (a "•"-key pair counts as one).
// Returns true only when the text was split word by word to its end.
bool WrapText(std::string_view text, int width, bool hyphenate, std::vector<std::string>& lines);
// The first two lines of a wrap to 20 characters with hyphenation (empty when not produced).
std::pair<std::string, std::string> SplitTwoLines(std::string_view text);
// The first width characters; centred: (width - length + 1) / 2 fill characters in front; then filled
// up to width.
std::string PadText(std::string_view text, int width, bool centre, char fill = ' ');
}  // namespace tablo
