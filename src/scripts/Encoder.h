#pragma once
// Board programs: the byte strings in the controller's command language that the LED boards execute.
// The encoder turns the elements of a board script (TStrNode) into programs: one per event and board of
// a stop (TTabProgs), or one for any element the script editor previews. It also keeps the record of
// which library fonts the encoded programs use (unusedFonts.txt).
//
// Program bytes ("B" is 66, "C" is 67):
//   "B" n           block start, n = repeat count byte      "C"         end of the innermost block
//   250             end of the program                      253 s       text window (Strs byte)
//   0 1 text 255    a text for the effect that follows      0 e d text 255   running line (e 5 or 51)
//   0 e d           transition e (6..13, 41) with frame delay d, applied to the text before it
//   0 4             show the text before it at once         0 40 / 0 39 fix the text at the left / release
//   0 3 s h         pause of s seconds and h hundredths
// Text bytes: g (1..249) glyph number g of the current font (1-based); 251 f font (f = font table slot
// with the selector's bits 6 and 7); 252 c colour (colour interior boards of one line only);
// 254 n p m z data field n followed by the glyph numbers of "+", "-" and "0" in the current font.
//
// The font table of every program is the font library in its order: table slot i is library font i.
#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/DeviceProfile.h"
#include "fonts/MyFont.h"
#include "fonts/ProgramCodes.h"
#include "routedata/EventsList.h"

namespace tablo {

class TEffectSpeeds;
class TFontsLib;
class TReporter;
class TStrNode;
class TStrTree;
class TXmlNode;
struct TScriptLoad;

// The encoded board programs of one stop: [event 0..2][board slot 0..7]. A program is empty or holds
// one byte board width (Length x 8) followed by the board's program.
struct TTabProgs {
    // Not an aggregate: clang 14 crashes when it generates code that value-initialises an aggregate
    // holding nested arrays of strings in C++20.
    TTabProgs() {}
    std::array<std::array<std::string, kBoardCount>, kStopEvents> Program{};
    std::string StopNameImage;  // kept for the controller's layout; stays empty

    // The program of an event and slot; empty outside the ranges.
    const std::string& At(int event, int slot) const;
    // The program a slot starts with: the departure program, or the arrival program when there is none.
    const std::string& First(int slot) const { return At(0, slot).empty() ? At(2, slot) : At(0, slot); }
    bool Empty() const;
    friend bool operator==(const TTabProgs&, const TTabProgs&) = default;
};

// What the encoder needs of a board slot.
struct TBoardGeometry {
    int widthByte = 0;  // Length x 8: the first byte of the board's programs
    int textWidth = 0;  // W = Length x 8 - SofitWidth x 2, never below 0
    int height = 1;     // lines of 8 rows
    bool numberSofit = false;
    bool colourCodes = false;  // colour, interior and one line high: "/C" codes reach the program
};
// Raises TError when the board's Length x 8 does not fit in a byte (Length above 31).
TBoardGeometry BoardGeometry(const DeviceProfile& profile, int slot);

// Width in pixels of a board text drawn with the library's fonts: glyph widths of plain characters,
// "//", "/E" and "/#" glyphs, and the sample texts of "/T" fields, in the fonts the "/F" codes select
// (font 0 at the start; a font beyond the library measures as font 0).
int BoardTextWidth(const TFontsLib& fonts, std::string_view boardText);

class TProgramEncoder {
public:
    // All four must outlive the encoder, and the fonts do not change while it encodes (it keeps an index
    // of their glyphs; ResetUsedFonts drops it). The reporter receives the warnings of encoding (glyph numbers
    // and fonts that cannot reach the program, codes with a damaged argument) and the messages of the
    // script reader.
    TProgramEncoder(const DeviceProfile& profile, const TFontsLib& fonts, const TEffectSpeeds& speeds,
                    TReporter& reporter);
    ~TProgramEncoder();
    TProgramEncoder(const TProgramEncoder&) = delete;
    TProgramEncoder& operator=(const TProgramEncoder&) = delete;

    // The programs of a stop script (XML text of a TabloScripts document; empty text: no programs).
    // For each event 0..2 present and each of its board elements whose slot has a board and that has at
    // least one child: width byte + EncodeElement(board, top). A script that cannot be loaded raises
    // TError "Ошибка открытия сценария" followed by where (UTF-8: the route and stop, when given) and
    // the reader's reason; no programs are made then. Other encoding errors (a board too wide for a
    // byte) are raised with where in front.
    TTabProgs EncodeStopPrograms(std::string_view scriptText, std::string_view where = {});
    // The same for the script's root element in a document parsed already (the route file's own tree
    // of a stop's script): read as the text of that element would be, without writing and parsing it.
    TTabProgs EncodeStopPrograms(const TXmlNode& script, std::string_view where = {});
    // The same for a tree already loaded.
    TTabProgs EncodeStopPrograms(const TStrTree& tree);

    // The program bytes of an element; top adds the program frame ("B" 255 ... "C" 250), as for a board
    // element and for the element the script editor previews.
    std::string EncodeElement(const TStrNode& element, bool top);
    // The text bytes of a board text for an available width in pixels (below 0 counts as 0); colour
    // codes are written only when colourCodes is set.
    std::string EncodeText(std::string_view text, int availableWidth, bool colourCodes = false);
    // The frame delay of an effect at a speed index, from the effect-speed table.
    uint8_t FrameDelay(int code, int speed) const;

    // Width in pixels that a text element may use: the board's W less the width held by the last fixed
    // text (effect 40) before it in play order (doubled with NumberSofit; a release, effect 39, frees
    // it; the state after a block is the state after its last element), never below 0. A fixed text or
    // a release itself, and a board element, get W. An element outside any board gets 255.
    int AvailableWidth(const TStrNode& element) const;

    // Used-font record: fonts 0..6 count as used, all others not; every font a "/F" code of an encoded
    // text names becomes used.
    void ResetUsedFonts();
    bool FontUsed(int number) const { return used_.count(number) != 0; }
    // unusedFonts.txt (Windows-1251, CR LF): "full path (name)" for every loaded font not used.
    std::string UnusedFontsTxt() const;
    // Writes UnusedFontsTxt() to programDir/unusedFonts.txt (atomically); raises TError on failure.
    void WriteUnusedFonts(const std::filesystem::path& programDir) const;

    const DeviceProfile& Profile() const { return profile_; }
    const TFontsLib& Fonts() const { return fonts_; }

private:
    struct TBoardState;
    // The programs of a tree the script reader filled, or its failure raised as EncodeStopPrograms says.
    TTabProgs EncodeLoaded(const TStrTree& tree, const TScriptLoad& load, std::string_view where);
    void EncodeNode(const TStrNode& e, bool top, TBoardState& state, std::string& out);
    void EncodeTextNode(const TStrNode& e, TBoardState& state, std::string& out);
    TBoardState StateFor(const TStrNode& element) const;
    void Warn(const std::string& text);
    // The selector a "/F" code's value gives: a font beyond the library becomes font 0 (bits 6, 7 kept).
    TFontSelector ProgramFont(int value);
    // A glyph number as it may stand in a program: outside 1..kMaxProgramGlyph it becomes 1 (with a
    // warning). Inline: it is called for every character of every board text.
    uint8_t ProgramGlyph(int number, TFontSelector font) {
        return number >= 1 && number <= kMaxProgramGlyph ? static_cast<uint8_t>(number) : FirstGlyphFor(number, font);
    }
    uint8_t FirstGlyphFor(int number, TFontSelector font);
    // The glyph index of a font by code: entry code + 256·alt holds Find(code, alt); null for no font.
    const std::vector<int16_t>* GlyphIndex(const TMyFont* font);

    const DeviceProfile& profile_;
    const TFontsLib& fonts_;
    const TEffectSpeeds& speeds_;
    TReporter& reporter_;
    std::set<int> used_;
    std::set<std::string> warned_;
    std::unordered_map<const TMyFont*, std::vector<int16_t>> glyphIndex_;
};

}  // namespace tablo
