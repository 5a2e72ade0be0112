#pragma once
// Import of LED fonts from BDF bitmap fonts (the text form of X11 bitmap fonts). Unicode glyphs become
// glyphs of their Windows-1251 codes; the letters Windows-1251 lacks that stop names carry as "•" + key
// become Alt glyphs of their key characters when the source font has them.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/MyFont.h"

namespace tablo {

class TReporter;

struct TBdfGlyph {
    char32_t code = 0;  // Unicode
    int width = 0;      // BBX
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int advance = 0;                      // DWIDTH
    std::vector<std::vector<bool>> rows;  // height rows of width pixels, top row first
};

struct TBdfFont {
    std::string name;  // FONT
    int ascent = 0;    // FONT_ASCENT / FONT_DESCENT (from the bounding box when missing)
    int descent = 0;
    int cellWidth = 0;  // FONTBOUNDINGBOX width
    std::string copyright;
    std::vector<TBdfGlyph> glyphs;
    std::filesystem::path file;  // where it was read from, for messages
    const TBdfGlyph* Find(char32_t code) const;
};

// Parses a BDF text; raises TError naming the file and the line of a fault. Fonts whose encoding is
// neither Unicode (ISO10646), ISO8859-1 nor Windows-1251 are refused.
TBdfFont ParseBdf(std::string_view text, const std::filesystem::path& fileForMessages);
TBdfFont LoadBdf(const std::filesystem::path& file);

struct TBdfImportOptions {
    std::string name;            // Windows-1251; empty: the output file's base name
    int width = 0;               // cell width; 0: the source's cell width times scale
    int height = 0;              // 8, 16, 24 or 32; 0: the source's height times scale rounded up
    int scale = 1;               // every source pixel becomes scale x scale LEDs
    int baseline = -1;           // cell row just below the baseline; -1: the source centred in the cell
    bool variableWidth = false;  // glyphs trimmed to their ink, then the 0xAA column (drawn blank)
    std::u32string only;         // when not empty: take these characters only
};

// Builds the font (sorted as a loaded font is). Glyphs cut by the cell and a glyph count above 249 are
// reported as warnings; characters beyond 255 glyphs are left out (reported).
TMyFont ImportBdf(const TBdfFont& bdf, const TBdfImportOptions& options, TReporter& reporter);

}  // namespace tablo
