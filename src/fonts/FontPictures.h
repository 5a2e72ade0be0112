#pragma once
// Glyphs and whole fonts to and from pictures, as the font editor and the command line convert them. A
// picture here is plain RGB pixels; the front ends read and write the files (Qt's image formats, PNG).
//
// A glyph's picture is white with a black pixel for every lit LED. Reading a picture, a pixel whose red,
// green and blue are all below 128 is lit; a pixel beyond the picture's edge is unlit.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fonts/MyFont.h"

namespace tablo {

struct TRgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // row by row, 0xRRGGBB

    TRgbPicture() = default;
    TRgbPicture(int w, int h, uint32_t fill = 0xFFFFFF);
    uint32_t At(int x, int y) const;  // white beyond the edge
    void Set(int x, int y, uint32_t colour);
};

// Whether a pixel is dark enough to be a lit LED: red, green and blue all below 128.
bool IsDarkPixel(uint32_t rgb);

// The glyph as a picture of the font's cell size.
TRgbPicture GlyphToPicture(const TMyChar& glyph, int width, int height);
// The glyph's pixels from the picture's top-left width x height pixels (dark is lit); the glyph keeps its
// code and flags and takes the cell size given.
void GlyphFromPicture(TMyChar& glyph, const TRgbPicture& picture, int width, int height, int left = 0);

// Every glyph side by side: count x width wide, height high.
TRgbPicture FontToPicture(const TMyFont& font);
// Glyph k from the picture's pixels at x = k x width + c, y = r, unscaled.
void FontFromPicture(TMyFont& font, const TRgbPicture& picture);

// The standard character set: space and codes 33..126, then Ё, ё, №, then А..я (Windows-1251 codes).
const std::vector<uint8_t>& StandardCharacterSet();

// Imports a picture of the standard set side by side: each character in order is added as a plain glyph
// (no sorting) with its pixels, until the font holds a character already, which stops the import. The
// 0-based index of the last glyph reached (the one selected afterwards), -1 when nothing was reached.
int ImportStandardSet(TMyFont& font, const TRgbPicture& picture);

// Imports the frames 001, 002, ... (frame(n) gives picture n, or nothing where the numbering ends; at
// most 161) as the glyphs of the standard characters at positions n + 1 ("!" for 001): the plain glyph
// of that character is added when missing, then takes the frame's top-left pixels. The index of the last
// glyph filled, -1 when there was no frame.
int ImportAnimation(TMyFont& font, const std::function<std::optional<TRgbPicture>(int n)>& frame);

// The LEDs of lines of glyphs as `tablo font show` and the font editor's sample draw them: every LED a
// 3 x 3 dot at a pitch of 4 pixels, lit amber, unlit grey, one LED of margin, one blank row between lines.
TRgbPicture LedSample(const std::vector<std::vector<TMyChar>>& lines, int cellHeight, TFontSelector selector);

// Glyph numbers from 250 on collide with the command bytes of board programs: such glyphs cannot be used
// in board texts.
constexpr int kFirstCollidingGlyph = 250;

}  // namespace tablo
