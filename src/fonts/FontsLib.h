#pragma once
// The font library: the process-wide list of LED fonts that the board-text editor, the encoder, the
// previews and the compiler share. A font's number is its position among the loaded fonts, from 0.
//
// The library is filled once at start-up (Populate) and only read afterwards; reads are safe from any
// number of threads at once.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/MyFont.h"

namespace tablo {

class TReporter;

// The fonts every project needs, fonts 0..6, then the optional 5x8 font (7 when present).
extern const char* const kFixedFontFiles[7];  // "8x8.fnt", "8x16.fnt", ... "Space.fnt"
extern const char* const kFont5x8File;        // "5x8.fnt"

class TFontsLib {
public:
    TFontsLib();
    ~TFontsLib();
    TFontsLib(const TFontsLib&) = delete;
    TFontsLib& operator=(const TFontsLib&) = delete;

    std::string Name;
    // Called after a path was added.
    std::function<void()> OnChange;

    // Fills the library from programDir/Fonts: the fixed fonts 0..6 in their order, "5x8.fnt" when
    // present, then every other .fnt of the folder in name order. A missing fixed font and every file
    // that cannot be loaded are reported. Call once on an empty library.
    void Populate(const std::filesystem::path& programDir, TReporter& reporter);

    // Adds a path (made absolute). A path already listed (letter case ignored) changes nothing and gives
    // false. The font is loaded when the file exists; a load error is reported and the path stays listed
    // without a font. Beyond 64 loaded fonts nothing more is loaded (reported).
    bool AddFontFile(const std::filesystem::path& path, TReporter& reporter);

    // Loads a listed font's file anew (after the font editor saved it); a path the library does not list,
    // or holds no font for, gives false. A file that no longer loads keeps the font as it was (reported).
    // Only while nobody reads the library: no preview may be running.
    bool ReloadFontFile(const std::filesystem::path& path, TReporter& reporter);

    // Adds an already loaded font (tests and tools that build a library without files).
    void AddFont(TMyFont font);

    // Number of listed paths, and of loaded fonts (the numbers the encoder sees).
    int FontCount() const { return static_cast<int>(entries_.size()); }
    int LoadedCount() const { return static_cast<int>(fonts_.size()); }
    bool Has5x8() const { return has5x8_; }

    // The listed paths in order, and the font loaded for each (nullptr when none).
    std::filesystem::path PathAt(int index) const;
    const TMyFont* FontOfPath(int index) const;

    // Loaded font by number (nullptr when out of range) and by name (letter case ignored; -1 when none).
    const TMyFont* Font(int number) const;
    int FindFont(std::string_view name) const;

    // The font the selector names; the first font when the number is out of range. TError when the
    // library is empty.
    const TMyFont& SelectFont(TFontSelector selector) const;

    // Glyph requests: the selected font's glyph as the selector places it; a font number outside the
    // loaded fonts gives an all-clear 8 x 8 glyph.
    TMyChar GetGlyphByCode(TFontSelector selector, uint8_t code, bool alt) const;
    TMyChar GetGlyphByNumber(TFontSelector selector, int number) const;
    // Cell width and height (height as the selector places it); 8 and 8 for an unknown font number.
    int FontWidth(TFontSelector selector) const;
    int FontHeight(TFontSelector selector) const;

    // The fonts.txt list (Windows-1251, CR LF): "N - path (name)" for each loaded font, "- path (нет
    // файла)" for a listed path without a font.
    std::string FontsTxt() const;
    // Writes FontsTxt() to programDir/fonts.txt (atomically) unless the file already holds that text, so
    // that every start of the program does not rewrite and flush it; raises TError on failure.
    void WriteFontsTxt(const std::filesystem::path& programDir) const;

private:
    struct TEntry {
        std::filesystem::path path;
        int font = -1;  // index into fonts_
    };
    std::vector<TEntry> entries_;
    std::vector<std::unique_ptr<TMyFont>> fonts_;
    bool has5x8_ = false;
    bool limitReported_ = false;
};

}  // namespace tablo
