#pragma once
// LED bitmap fonts: one glyph (TMyChar) and a font of glyphs of one cell size (TMyFont) with its .fnt
// file and the .cod side file written beside it.
//
// A glyph bitmap is column-major: column c takes bytes c*(h/8) .. c*(h/8)+h/8-1; within a column byte s
// holds rows 8s..8s+7, bit 0 being the upper row. A set bit is a lit LED.
//
// Glyph requests carry the font selector and return the glyph by value; a font keeps no "current
// selection", so several threads may read one font at once (only the font editor writes glyphs, on a
// font object of its own).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ProgramCodes.h"

namespace tablo {

constexpr int kMaxFontName = 32;

struct TMyChar {
    uint8_t code = 0;     // Windows-1251 character; 0 for a special glyph
    uint8_t alt = 0;      // 1: the Alt variant of the character
    uint8_t special = 0;  // 0: character glyph; else the special glyph's number
    int width = 0;        // cell size the bitmap is laid out in (0 x 0 for an empty glyph)
    int height = 0;
    std::vector<uint8_t> bitmap;  // width * height / 8 bytes

    bool Empty() const { return bitmap.empty(); }
    bool IsSpecial() const { return special != 0; }
    int BytesPerColumn() const { return height / 8; }
    // Out-of-range pixels read as clear and are not written.
    bool Pixel(int column, int row) const;
    void SetPixel(int column, int row, bool lit);
    // Label in the font editor's glyph list and in the glyph dialog (Windows-1251).
    std::string ShortLabel() const;
    std::string LongLabel() const;
    friend bool operator==(const TMyChar&, const TMyChar&) = default;
};

// Bitmap bytes of a glyph that are drawn under a selector: all of them, or with the variable-width bit
// those before the glyph's first kVariableWidthEnd byte.
size_t DrawnBytes(const TMyChar& glyph, TFontSelector selector);
// Width in pixels of a glyph as the encoder and the board player count it: the cell width, or with the
// variable-width bit the columns begun before the glyph's first kVariableWidthEnd byte plus one.
int GlyphWidth(const TMyChar& glyph, int cellWidth, TFontSelector selector);

class TMyFont {
public:
    // An empty font of the given cell size: no name, no file.
    explicit TMyFont(int width = 8, int height = 8);

    // Loads a .fnt file; raises TError naming the file and the problem when it cannot be read or is
    // refused (width 0, height other than 8/16/24/32, no glyph, header cut short). Bitmap bytes missing at
    // the end of a short file stay clear (Truncated() then says so).
    static TMyFont CreateFromFile(const std::filesystem::path& path);
    void LoadFromFile(const std::filesystem::path& path);
    // The same from bytes already read; fileForMessages names the file in errors.
    void LoadFromBytes(std::string_view bytes, const std::filesystem::path& fileForMessages);
    bool Truncated() const { return truncated_; }

    // Writes the .fnt file and the side file "<full name>.cod" (atomically); raises TError on failure.
    void Save() const;
    void SaveAs(const std::filesystem::path& path);
    // The .fnt bytes and the .cod bytes of the current state.
    std::string FntBytes() const;
    std::string CodBytes() const;

    const std::filesystem::path& FilePath() const { return filePath_; }
    const std::string& Name() const { return name_; }  // Windows-1251
    void SetName(std::string_view name);               // keeps the first 32 characters

    int Count() const { return static_cast<int>(chars_.size()); }
    int Width() const { return width_; }
    int CellHeight() const { return height_; }  // the stored height field
    // Height as the selector sees it: an 8-row font under two-line placement reports 16.
    int Height(TFontSelector selector = 0) const;
    // Whether the selector puts this font into two-line placement (bit 8 and an 8-row font).
    bool TwoLine(TFontSelector selector) const;

    // Appends a glyph with a clear bitmap; returns its 1-based position. Neither sorts. Refused (TError)
    // when the font already holds 255 glyphs.
    int AddChar(uint8_t code, bool alt);
    int AddSpecial(uint8_t number);
    // Removes the glyph at a 0-based index; an index out of range does nothing.
    void DeleteChar(int index);

    // The glyph at a 0-based index as the selector shows it (an empty glyph when out of range).
    TMyChar GetChar(int index, TFontSelector selector = 0) const;
    // The first glyph with that code and Alt flag, else the first glyph.
    TMyChar GetCharByCode(TFontSelector selector, uint8_t code, bool alt) const;
    // The glyph at 1-based number n; 0 or beyond the count gives the first glyph.
    TMyChar GetCharByNumber(TFontSelector selector, int n) const;
    // 0-based index of the first glyph with that code and Alt flag; 0 also when missing.
    int IndexOf(uint8_t code, bool alt) const;
    // Like IndexOf, but -1 when missing.
    int Find(uint8_t code, bool alt) const;

    // The stored glyph for editing (its bitmap is the font's own). Index must be in range.
    TMyChar& CharAt(int index) { return chars_.at(static_cast<size_t>(index)); }
    const TMyChar& CharAt(int index) const { return chars_.at(static_cast<size_t>(index)); }
    const std::vector<TMyChar>& Chars() const { return chars_; }

    // Re-lays every glyph to the new cell size: columns (rows) kept up to the smaller size, added ones
    // clear. Width 1..255; height 8, 16, 24 or 32 (TError otherwise).
    void SetWidth(int width);
    void SetHeight(int height);

    // Orders the glyphs by special number, Alt flag, then character key (mode 1: the code; mode 2:
    // space, digits, "+", ",", "-" first). Returns the new index of the glyph that stood at focus.
    // Mode 0 does nothing.
    int Sort(int focus, int mode);
    // Sort key of a character under mode 2.
    static int SortKey(uint8_t code, int mode);

private:
    TMyChar Placed(const TMyChar& c, TFontSelector selector) const;

    int width_;
    int height_;
    std::vector<TMyChar> chars_;
    std::filesystem::path filePath_;
    std::string name_;
    bool truncated_ = false;
};

}  // namespace tablo
