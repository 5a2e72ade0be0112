// Font and brightness images.
#include <gtest/gtest.h>

#include "CompiledTablesBytes.h"

#include "compiler/FontImage.h"
#include "compiler/FramedBlock.h"
#include "fonts/MyFont.h"

namespace tablo {
namespace {

using test::B;

// Builds a font of the given size with the requested number of characters, whose codes run up from
// 0x20 and wrap every 200; the second AddChar argument is true from the 201st glyph on.
TMyFont Font(int width, int height, int glyphs) {
    TMyFont f(width, height);
    for (int i = 0; i < glyphs; ++i) f.AddChar(static_cast<uint8_t>(0x20 + i % 200), i >= 200);
    return f;
}

// An empty list gives only the three leading bytes, which hold the LE24 length of everything after
// them: here zero.
TEST(FontImage, EmptyLibrary) { EXPECT_EQ(BuildFontImage(std::vector<const TMyFont*>{}, false), B({0, 0, 0})); }

TEST(FontImage, SmallLibraryWithReversedBits) {
    TMyFont f = Font(8, 8, 2);
    // The bits of each glyph byte come out reversed: 0x01 → 0x80, 0x03 → 0xC0, 0x80 → 0x01, 0x08 →
    // 0x10, while 0xFF stays.
    f.CharAt(0).bitmap = {0x01, 0x03, 0, 0, 0, 0, 0, 0x80};
    f.CharAt(1).bitmap = {0xFF, 0, 0, 0, 0, 0, 0, 0x08};
    const std::string image = BuildFontImage({&f}, false);
    // Layout: the LE24 length of the rest (0x17 = 23), then per font its width, height, bytes per
    // glyph as LE16 and the LE24 offset of its glyphs (7, just past the single header), then 8
    // bytes per glyph.
    const std::string expected =
        B({0x17, 0, 0, 8, 8, 8, 0, 7, 0, 0, 0x80, 0xC0, 0, 0, 0, 0, 0, 0x01, 0xFF, 0, 0, 0, 0, 0, 0, 0x10});
    EXPECT_EQ(image, expected);
    // The framed form puts the LE16 length 0x1A = 26 in front and a two-byte CRC after.
    EXPECT_EQ(FramedBlock(image), B({0x1A, 0}) + expected + B({0x88, 0xB2}));
}

TEST(FontImage, NinetySixGlyphsOfEightByEight) {
    TMyFont f = Font(8, 8, 96);
    const std::string image = BuildFontImage({&f}, false);
    // 96 glyphs of 8 bytes give 768 bytes, so the leading length is 7 + 768 = 775 = 0x000307.
    EXPECT_EQ(image.size(), 3u + 7 + 768);
    EXPECT_EQ(image.substr(0, 10), B({0x07, 0x03, 0, 8, 8, 8, 0, 7, 0, 0}));
}

TEST(FontImage, TallFontsKeepTheirHeaderButNoGlyphsInFonts16) {
    TMyFont small = Font(8, 8, 2);
    TMyFont tall = Font(12, 32, 3);
    TMyFont last = Font(6, 16, 1);
    // With the flag true the 32-high font keeps its 7-byte header but adds no glyph bytes, so the
    // size is 3 + 21 + 16 + 12.
    const std::string image = BuildFontImage({&small, &tall, &last}, true);
    // Offsets: 21, then 21 + 16 = 37 for the tall font and again 37 for the next one.
    EXPECT_EQ(image.substr(3, 21), B({8, 8, 8, 0, 21, 0, 0, 12, 32, 48, 0, 37, 0, 0, 6, 16, 12, 0, 37, 0, 0}));
    EXPECT_EQ(image.size(), 3u + 21 + 16 + 12);
    const std::string full = BuildFontImage({&small, &tall, &last}, false);
    // Without the flag its 3 glyphs of 12 × 32 / 8 = 48 bytes are written, moving the last font's
    // offset to 37 + 144 = 181.
    EXPECT_EQ(full.substr(3 + 18, 3), B({37 + 144, 0, 0}));
    EXPECT_EQ(full.size(), 3u + 21 + 16 + 144 + 12);
}

TEST(BrightnessImage, FromATable) {
    TBrightnessTab tab;
    for (int i = 0; i < 16; ++i) tab.Light[i] = static_cast<uint8_t>(4 + i);
    for (int i = 0; i < 24; ++i) tab.Clock[i] = static_cast<uint8_t>(40 + i);
    tab.Speed = 2;
    tab.FixedValue = 70;
    tab.Control = {1, 0, 2, 1, 0, 0, 2, 1};
    std::string expected;
    for (int i = 0; i < 16; ++i) expected += static_cast<char>(4 + i);
    // Speed and FixedValue follow the 16 light levels, then two Control masks: bit i of the first
    // is set where Control[i] is 1 (indices 0, 3, 7 → 0x89), of the second where it is 2 (indices
    // 2, 6 → 0x44).
    expected += B({2, 70, 0x89, 0x44});
    for (int i = 0; i < 24; ++i) expected += static_cast<char>(40 + i);
    expected += B({0, 0, 0, 0});
    EXPECT_EQ(BuildBrightnessImage(tab), expected);

    TBrightnessTab fixed;
    const std::string f = BuildBrightnessImage(fixed);
    // A default table still gives 48 bytes, with both Control masks, at offsets 18 and 19, zero.
    ASSERT_EQ(f.size(), 48u);
    EXPECT_EQ(f[18], 0);
    EXPECT_EQ(f[19], 0);
}

}  // namespace
}  // namespace tablo
