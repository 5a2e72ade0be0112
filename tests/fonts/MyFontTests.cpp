/*
 * Tests TMyFont's handling of bitmap fonts: loading .fnt images, the sort orders, special-glyph
 * numbering and lookups, saving .fnt and .cod, two-line placement, resizing, refused files and
 * glyph labels. THand builds a file image byte by byte. Load writes that image to t.fnt in a
 * temporary folder and reads it back through CreateFromFile. Codes turns the font's glyph order
 * into a string, so one comparison checks a whole ordering.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "fonts/MyFont.h"
#include "platform/Error.h"
#include "platform/Text.h"

using namespace tablo;
using tablo::test::TempDir;

namespace {

using Bytes = std::vector<uint8_t>;

// Str and Vec convert between byte vectors and strings so that file contents can be compared as
// bytes.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes Vec(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Header bytes: name length, name, width, height, count, then (code, alt, special) per glyph.
struct THand {
    std::string name;
    // Each value is written as a single byte, so values above 255 would wrap.
    int w, h;
    // One (code, alt, special) triple per glyph, written in this order.
    std::vector<std::array<uint8_t, 3>> heads;
    // Raw bitmap bytes appended after the headers. An 8-row font takes one byte per column, and
    // the cases may give fewer bytes than the glyphs need.
    Bytes bitmaps;
    std::string Data() const {
        std::string s;
        s += static_cast<char>(name.size());
        s += name;
        s += static_cast<char>(w);
        s += static_cast<char>(h);
        // The glyph count is one byte, like the name length written above.
        s += static_cast<char>(heads.size());
        for (auto& x : heads)
            s += std::string{static_cast<char>(x[0]), static_cast<char>(x[1]), static_cast<char>(x[2])};
        return s + Str(bitmaps);
    }
};

// Every call writes the same t.fnt, overwriting the last one. The refusal test relies on that name
// appearing in error messages.
TMyFont Load(const TempDir& dir, const std::string& bytes) {
    test::WriteFile(dir / "t.fnt", bytes);
    return TMyFont::CreateFromFile(dir / "t.fnt");
}

// Special glyphs show as '#' because their code is not a character. For example, the first test's
// font gives " 1-A".
std::string Codes(const TMyFont& f) {
    std::string s;
    for (auto& c : f.Chars()) s += c.special ? '#' : static_cast<char>(c.code);
    return s;
}

}  // namespace

// Four glyphs of two columns are stored as A, -, 1, space. Loading reorders them, and each bitmap
// travels with its glyph.
TEST(MyFont, LoadSortsSpaceDigitsAndSignsFirst) {
    TempDir dir;
    // "A", "-", "1", " " with two columns each: 01 02, 03 04, 05 06, 07 08.
    THand hand{"T", 2, 8, {{'A', 0, 0}, {'-', 0, 0}, {'1', 0, 0}, {' ', 0, 0}}, {1, 2, 3, 4, 5, 6, 7, 8}};
    TMyFont f = Load(dir, hand.Data());
    EXPECT_EQ(f.Name(), "T");
    // Space comes first, then the digit, the sign and the letter.
    EXPECT_EQ(Codes(f), " 1-A");
    // The space was stored fourth, so it carries the fourth pair of bitmap bytes.
    EXPECT_EQ(f.GetChar(0).bitmap, (Bytes{7, 8}));
    EXPECT_EQ(f.GetChar(1).bitmap, (Bytes{5, 6}));
    EXPECT_EQ(f.GetChar(2).bitmap, (Bytes{3, 4}));
    EXPECT_EQ(f.GetChar(3).bitmap, (Bytes{1, 2}));
    EXPECT_FALSE(f.Truncated());
    EXPECT_EQ(f.FilePath(), (dir / "t.fnt").lexically_normal());
}

// Width 1 gives one bitmap byte per glyph, in stored order: special (0x10), a (0x20), special
// (0x30), Alt b (0x40). After sorting, the plain glyphs come first.
TEST(MyFont, SpecialGlyphsAreNumberedByPositionAndSortLast) {
    TempDir dir;
    // Stored special numbers 200 and 150 are replaced by the positions 1 and 3.
    THand hand{"", 1, 8, {{0, 0, 200}, {'a', 0, 0}, {0, 0, 150}, {'b', 1, 0}}, {0x10, 0x20, 0x30, 0x40}};
    TMyFont f = Load(dir, hand.Data());
    // The assertion guards the CharAt indices 0 to 3 used below.
    ASSERT_EQ(f.Count(), 4);
    EXPECT_EQ(f.CharAt(0).code, 'a');
    EXPECT_EQ(f.CharAt(1).code, 'b');
    EXPECT_EQ(f.CharAt(1).alt, 1);
    EXPECT_EQ(f.CharAt(2).special, 1);
    EXPECT_EQ(f.CharAt(2).bitmap, Bytes{0x10});
    EXPECT_EQ(f.CharAt(3).special, 3);
    EXPECT_EQ(f.CharAt(3).bitmap, Bytes{0x30});
    // Lookups: Alt and plain differ; numbers are 1-based; missing or bad numbers give the first glyph.
    EXPECT_EQ(f.GetCharByCode(0, 'b', true).bitmap, Bytes{0x40});
    // The Alt flag is part of the key, so a plain 'b' matches nothing.
    EXPECT_EQ(f.GetCharByCode(0, 'b', false).bitmap, Bytes{0x20});  // missing: first glyph
    // For a missing glyph, IndexOf falls back to index 0 while Find reports -1.
    EXPECT_EQ(f.IndexOf('b', false), 0);
    EXPECT_EQ(f.Find('b', false), -1);
    // Numbers are 1-based positions in sorted order: number 3 is CharAt(2), the special glyph
    // holding 0x10. Numbers 0 and 9 lie outside 1..4 and fall back.
    EXPECT_EQ(f.GetCharByNumber(0, 3).bitmap, Bytes{0x10});
    EXPECT_EQ(f.GetCharByNumber(0, 0).bitmap, Bytes{0x20});
    EXPECT_EQ(f.GetCharByNumber(0, 9).bitmap, Bytes{0x20});
    // Index 4 is past the four glyphs. GetChar then returns an empty glyph rather than the first
    // one.
    EXPECT_TRUE(f.GetChar(4).Empty());
}

// Glyphs are added as A - 1 space + , and then an Alt '0'. Sort returns the new index of the glyph
// that was at the focus index.
TEST(MyFont, SortModesAndFocus) {
    TMyFont f(1, 8);
    for (char c : std::string("A-1 +,")) f.AddChar(static_cast<uint8_t>(c), false);
    f.AddChar('0', true);
    // Mode 0 keeps the order and leaves the focus index where it was.
    EXPECT_EQ(f.Sort(0, 0), 0);
    EXPECT_EQ(Codes(f), "A-1 +,0");
    // Mode 1: by code; the Alt glyph after every plain one. "A" moves from 0 to 5.
    EXPECT_EQ(f.Sort(0, 1), 5);
    EXPECT_EQ(Codes(f), " +,-1A0");
    // Mode 2: space, digits, "+", ",", "-".
    EXPECT_EQ(f.Sort(5, 2), 5);
    EXPECT_EQ(Codes(f), " 1+,-A0");
}

// A width-3 font holding 'x' and a special numbered 7 is saved. The .fnt file keeps the stored
// special number, while the .cod file records positions.
TEST(MyFont, SaveWritesFntAndCodByteForByte) {
    TempDir dir;
    TMyFont f(3, 8);
    f.SetName("Ab");
    f.AddChar('x', false);
    f.AddSpecial(7);
    f.CharAt(0).bitmap = {1, 2, 3};
    f.CharAt(1).bitmap = {4, 5, 6};
    // SaveAs also writes a .cod file named after the .fnt path.
    f.SaveAs(dir / "f.fnt");
    // The bytes are: name length 2, "Ab", width 3, height 8, count 2, the triples ('x',0,0) and
    // (0,0,7), then three bitmap bytes per glyph.
    EXPECT_EQ(Vec(test::ReadFile(dir / "f.fnt")), (Bytes{2, 'A', 'b', 3, 8, 2, 'x', 0, 0, 0, 0, 7, 1, 2, 3, 4, 5, 6}));
    // The same triples appear, but the third byte is each glyph's 1-based position: 1 for 'x', 2
    // for the special glyph.
    EXPECT_EQ(Vec(test::ReadFile(dir / "f.fnt.cod")), (Bytes{'x', 0, 1, 0, 0, 2}));
    // Loading it back numbers the special glyph by its position.
    TMyFont g = TMyFont::CreateFromFile(dir / "f.fnt");
    // The stored 7 is replaced by position 2 on load.
    EXPECT_EQ(g.CharAt(1).special, 2);
    EXPECT_EQ(g.CharAt(0).bitmap, (Bytes{1, 2, 3}));
}

// SetName cuts a 40-character name down to 32.
TEST(MyFont, NameKeeps32Characters) {
    TMyFont f;
    f.SetName(std::string(40, 'n'));
    EXPECT_EQ(f.Name(), std::string(32, 'n'));
}

// Viewed as two-line, an 8-row font becomes 16 rows, and each column takes two bytes. The upper
// line fills the first byte of each column and the lower line fills the second.
TEST(MyFont, TwoLinePlacementOfAnEightRowFont) {
    TMyFont f(2, 8);
    f.AddChar('a', false);
    f.CharAt(0).bitmap = {0x11, 0x22};
    EXPECT_EQ(f.Height(kFontTwoLine), 16);
    EXPECT_EQ(f.GetCharByCode(kFontTwoLine, 'a', false).bitmap, (Bytes{0x11, 0, 0x22, 0}));
    EXPECT_EQ(f.GetCharByCode(kFontTwoLine | kFontLowerLine, 'a', false).bitmap, (Bytes{0, 0x11, 0, 0x22}));
    // The number lookup applies the same placement, so its glyph reports a height of 16.
    EXPECT_EQ(f.GetCharByNumber(kFontTwoLine | kFontLowerLine, 1).height, 16);
    // Bit 7 alone changes nothing; the font itself keeps no selection.
    EXPECT_EQ(f.Height(kFontLowerLine), 8);
    EXPECT_EQ(f.GetCharByCode(kFontLowerLine, 'a', false).bitmap, (Bytes{0x11, 0x22}));
    EXPECT_EQ(f.Height(), 8);

    // A font that is already 16 rows high is returned unchanged under the two-line bits.
    TMyFont tall(1, 16);
    tall.AddChar('a', false);
    tall.CharAt(0).bitmap = {0x11, 0x22};
    EXPECT_EQ(tall.Height(kFontTwoLine | kFontLowerLine), 16);
    EXPECT_EQ(tall.GetChar(0, kFontTwoLine | kFontLowerLine).bitmap, (Bytes{0x11, 0x22}));
}

// In an 8-row font each column is one byte. Widening appends zero columns, and narrowing drops
// trailing columns.
TEST(MyFont, WidthAndHeightChanges) {
    TMyFont f(5, 8);
    f.AddChar('a', false);
    f.CharAt(0).bitmap = {1, 2, 3, 4, 5};
    f.SetWidth(8);
    EXPECT_EQ(f.CharAt(0).bitmap, (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
    // This byte is set after widening, so narrowing back to 5 shows that the extra column is
    // discarded.
    f.CharAt(0).bitmap[7] = 9;
    f.SetWidth(5);
    EXPECT_EQ(f.CharAt(0).bitmap, (Bytes{1, 2, 3, 4, 5}));
    f.SetWidth(2);
    // Going to 16 rows gives each column a second, zero byte: {1,2} becomes {1,0,2,0}.
    f.SetHeight(16);
    EXPECT_EQ(f.CharAt(0).bitmap, (Bytes{1, 0, 2, 0}));
    EXPECT_EQ(f.CharAt(0).height, 16);
    f.CharAt(0).bitmap = {1, 0xA, 2, 0xB};
    EXPECT_TRUE(f.CharAt(0).Pixel(0, 9));  // 0x0A: rows 9 and 11
    EXPECT_FALSE(f.CharAt(0).Pixel(0, 8));
    // Going back to 8 rows keeps only the first byte of each column.
    f.SetHeight(8);
    EXPECT_EQ(f.CharAt(0).bitmap, (Bytes{1, 2}));
    // Height 12 is refused, and so is width 0.
    EXPECT_THROW(f.SetHeight(12), TError);
    EXPECT_THROW(f.SetWidth(0), TError);
}

TEST(MyFont, RefusedFilesNameTheFile) {
    // Each case pairs a file image with a fragment the error must contain. The name case declares
    // length 5 but supplies 2 bytes. The header case keeps 7 bytes: 4 header bytes plus only the
    // first of two glyph triples.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "пустой"},
        {THand{"ab", 0, 8, {{'a', 0, 0}}, {}}.Data(), "ширина"},
        {THand{"ab", 1, 12, {{'a', 0, 0}}, {1}}.Data(), "высота"},
        {THand{"ab", 1, 8, {}, {}}.Data(), "нет ни одного"},
        {std::string("\x05"
                     "ab",
                     3),
         "обрезан"},                                                                       // name cut short
        {THand{"", 1, 8, {{'a', 0, 0}, {'b', 0, 0}}, {}}.Data().substr(0, 7), "обрезан"},  // headers cut
    };
    // One folder serves all the cases, because Load overwrites t.fnt each time.
    TempDir dir;
    for (const auto& [bytes, what] : cases) {
        SCOPED_TRACE(what);
        try {
            Load(dir, bytes);
            // This line is reached only if Load returned instead of throwing.
            ADD_FAILURE() << "accepted";
        } catch (const TError& e) {
            EXPECT_NE(std::string(e.what()).find("t.fnt"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
        }
    }
    // A file that does not exist also ends in TError.
    EXPECT_THROW(TMyFont::CreateFromFile(dir / "missing.fnt"), TError);
}

// Two glyphs of two columns need four bitmap bytes, but only three are given. The missing byte
// stays 0, and Truncated reports the shortfall.
TEST(MyFont, ShortBitmapsStayClear) {
    TempDir dir;
    THand hand{"", 2, 8, {{'a', 0, 0}, {'b', 0, 0}}, {1, 2, 3}};
    TMyFont f = Load(dir, hand.Data());
    EXPECT_TRUE(f.Truncated());
    EXPECT_EQ(f.GetCharByCode(0, 'a', false).bitmap, (Bytes{1, 2}));
    EXPECT_EQ(f.GetCharByCode(0, 'b', false).bitmap, (Bytes{3, 0}));
}

// Labels for a space, an Alt letter and special glyphs, in their short and long forms.
TEST(MyFont, Labels) {
    TMyChar space, altA, big, small;
    space.code = ' ';
    altA.code = 'A';
    altA.alt = 1;
    // Special numbers are labelled as two uppercase hex digits, even when the value 0x20 equals a
    // space's code.
    big.special = 0xD3;
    small.special = 0x20;
    EXPECT_EQ(space.ShortLabel(), " ");
    EXPECT_EQ(space.LongLabel(), Cp("Пробел"));
    EXPECT_EQ(altA.ShortLabel(), "A+A");
    EXPECT_EQ(altA.LongLabel(), "Control+A");
    EXPECT_EQ(big.ShortLabel(), "D3");
    EXPECT_EQ(small.LongLabel(), "20");
}
