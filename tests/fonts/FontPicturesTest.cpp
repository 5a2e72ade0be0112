// Glyphs and fonts to and from pictures, checked pixel by pixel against pictures drawn by hand.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "fonts/FontPictures.h"
#include "platform/Error.h"

namespace tablo {
namespace {

constexpr uint32_t W = 0xFFFFFF, B = 0x000000;

// A 3 x 8 font: glyph "A" lit at (0,0) and (2,7), glyph "B" with its middle column lit.
TMyFont SmallFont() {
    TMyFont font(3, 8);
    font.AddChar('A', false);
    font.AddChar('B', false);
    font.CharAt(0).SetPixel(0, 0, true);
    font.CharAt(0).SetPixel(2, 7, true);
    for (int r = 0; r < 8; ++r) font.CharAt(1).SetPixel(1, r, true);
    return font;
}

TEST(FontPictures, AFontBecomesItsGlyphsSideBySide) {
    const TRgbPicture p = FontToPicture(SmallFont());
    ASSERT_EQ(p.width, 6);
    ASSERT_EQ(p.height, 8);
    const uint32_t row0[6] = {B, W, W, W, B, W};
    const uint32_t row7[6] = {W, W, B, W, B, W};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(p.At(x, 0), row0[x]) << x;
        EXPECT_EQ(p.At(x, 7), row7[x]) << x;
    }
    EXPECT_EQ(p.At(3, 4), W);
    EXPECT_EQ(p.At(4, 4), B);
    // One glyph alone.
    const TRgbPicture g = GlyphToPicture(SmallFont().CharAt(1), 3, 8);
    EXPECT_EQ(g.rgb, (std::vector<uint32_t>(24, W) = [] {
                  std::vector<uint32_t> v(24, W);
                  for (int r = 0; r < 8; ++r) v[static_cast<size_t>(r * 3 + 1)] = B;
                  return v;
              }()));
}

TEST(FontPictures, DarkPixelsAreLitWhateverTheirColour) {
    // Lit only when red, green and blue are all below 128.
    const struct {
        uint32_t colour;
        bool lit;
    } cases[] = {{0x000000, true},  {0x7F7F7F, true},  {0x00007F, true},  {0x7F0000, true},
                 {0x808080, false}, {0xFF0000, false}, {0x7F7F80, false}, {0xFFFFFF, false}};
    for (const auto& c : cases) EXPECT_EQ(IsDarkPixel(c.colour), c.lit) << std::hex << c.colour;

    // The whole font from a picture two pixels narrower than the font: beyond the edge is unlit.
    TMyFont font = SmallFont();
    TRgbPicture p(4, 8);
    p.Set(0, 0, 0x7F7F7F);  // glyph A (0,0): lit
    p.Set(1, 1, 0xFF0000);  // glyph A (1,1): red, unlit
    p.Set(3, 2, 0x00007F);  // glyph B (0,2): dark blue, lit
    FontFromPicture(font, p);
    EXPECT_TRUE(font.CharAt(0).Pixel(0, 0));
    EXPECT_FALSE(font.CharAt(0).Pixel(1, 1));
    EXPECT_FALSE(font.CharAt(0).Pixel(2, 7));  // was lit, the picture is white there
    EXPECT_TRUE(font.CharAt(1).Pixel(0, 2));
    for (int r = 0; r < 8; ++r) EXPECT_FALSE(font.CharAt(1).Pixel(1, r)) << r;  // beyond the picture
    EXPECT_EQ(font.CharAt(1).code, 'B');
}

TEST(FontPictures, TheStandardSetStopsAtACharacterTheFontHolds) {
    const std::vector<uint8_t>& set = StandardCharacterSet();
    ASSERT_EQ(set.size(), 162u);
    EXPECT_EQ(set[0], ' ');
    EXPECT_EQ(set[1], '!');
    EXPECT_EQ(set[94], '~');
    EXPECT_EQ(set[95], 0xA8);  // Ё, ё, № after "~"
    EXPECT_EQ(set[97], 0xB9);
    EXPECT_EQ(set[98], 0xC0);
    EXPECT_EQ(set[161], 0xFF);

    // A 2 x 8 font holding "!": the space comes from the picture's first cell, then "!" stops it.
    TMyFont font(2, 8);
    font.AddChar('!', false);
    TRgbPicture p(324, 8);
    p.Set(1, 3, B);
    EXPECT_EQ(ImportStandardSet(font, p), 0);
    ASSERT_EQ(font.Count(), 2);
    EXPECT_EQ(font.CharAt(1).code, ' ');
    EXPECT_TRUE(font.CharAt(1).Pixel(1, 3));
    // Holding the space: stops at once with it.
    EXPECT_EQ(ImportStandardSet(font, p), 1);
    EXPECT_EQ(font.Count(), 2);
}

TEST(FontPictures, NumberedFramesBecomeTheGlyphsFromTheExclamationMarkOn) {
    TMyFont font(2, 8);
    font.AddChar('"', false);
    std::vector<int> asked;
    const int last = ImportAnimation(font, [&](int n) -> std::optional<TRgbPicture> {
        asked.push_back(n);
        if (n > 3) return std::nullopt;
        TRgbPicture p(5, 9);  // larger than the cell: its top-left corner is taken
        p.Set(n % 2, n, B);
        return p;
    });
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_EQ(font.Count(), 3);
    EXPECT_EQ(font.CharAt(1).code, '!');
    EXPECT_TRUE(font.CharAt(1).Pixel(1, 1));
    EXPECT_EQ(font.CharAt(0).code, '"');  // filled in place
    EXPECT_TRUE(font.CharAt(0).Pixel(0, 2));
    EXPECT_EQ(font.CharAt(2).code, '#');
    EXPECT_TRUE(font.CharAt(2).Pixel(1, 3));
    EXPECT_EQ(last, 2);
}

TEST(FontPictures, AFontWithoutGlyphsIsNotSavedAndKeepsItsFile) {
    test::TempDir dir;
    TMyFont font(8, 8);
    EXPECT_THROW(font.SaveAs(dir / "empty.fnt"), TError);
    EXPECT_TRUE(font.FilePath().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.fnt"));
    for (int i = 0; i < 255; ++i) font.AddChar(static_cast<uint8_t>(i), i % 2 == 1);
    EXPECT_THROW(font.AddChar('x', false), TError);
}

}  // namespace
}  // namespace tablo
