#pragma once
// The picture of a name in a board font as the name dialogs show it: each character's glyph (the Alt
// glyph for a pair of the Alt marker 0x95 and a character) stretched into a 12 × 16 cell, lit pixels in
// the text colour and unlit ones in the button face colour, cells left to right on the window colour.
#include <QImage>
#include <string>

class QPalette;

namespace tablo {

class TFontsLib;

constexpr int kNameCellWidth = 12;
constexpr int kNameCellHeight = 16;
// The library font the name pictures use.
constexpr int kNameFont = 2;

// At least minWidth pixels wide; null for an empty name when minWidth is 0.
QImage NamePicture(const TFontsLib& fonts, const std::string& cp1251, const QPalette& palette, int minWidth = 0);

}  // namespace tablo
