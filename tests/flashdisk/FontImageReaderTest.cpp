// The font image read back into fonts: a tiny image worked out by hand, damaged images, and the demo's
// Fonts.dat against the library fonts it was made from.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "CompiledDemo.h"
#include "TestSupport.h"
#include "compiler/FramedBlock.h"
#include "flashdisk/ContentChecks.h"
#include "fonts/FontsLib.h"
#include "platform/Error.h"
#include "platform/Reporter.h"

using namespace tablo;

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Two fonts: 2x8 with two glyphs, 1x16 with one glyph.
std::string TinyImage() {
    return Bytes({20,   0,    0,                     // body length
                  2,    8,    2,    0,    14, 0, 0,  // font 0: 2x8, 2 bytes a glyph, glyphs at 14
                  1,    16,   2,    0,    18, 0, 0,  // font 1: 1x16, 2 bytes a glyph, glyphs at 18
                  0x80, 0x01, 0xC0, 0x00,            // font 0: glyphs 1 and 2, bit-reversed
                  0x01, 0x80});                      // font 1: glyph 1
}

}  // namespace

TEST(FontImageReader, ReadsAHandMadeImage) {
    const auto lib = ReadFontImage(TinyImage());
    ASSERT_EQ(lib->LoadedCount(), 2);
    const TMyFont& f0 = *lib->Font(0);
    EXPECT_EQ(f0.Width(), 2);
    EXPECT_EQ(f0.CellHeight(), 8);
    ASSERT_EQ(f0.Count(), 2);
    EXPECT_EQ(f0.CharAt(0).bitmap, (std::vector<uint8_t>{0x01, 0x80}));  // column 0 row 0, column 1 row 7
    EXPECT_TRUE(f0.CharAt(0).Pixel(0, 0));
    EXPECT_TRUE(f0.CharAt(0).Pixel(1, 7));
    EXPECT_EQ(f0.CharAt(1).bitmap, (std::vector<uint8_t>{0x03, 0x00}));
    const TMyFont& f1 = *lib->Font(1);
    EXPECT_EQ(f1.Width(), 1);
    EXPECT_EQ(f1.CellHeight(), 16);
    ASSERT_EQ(f1.Count(), 1);
    EXPECT_TRUE(f1.CharAt(0).Pixel(0, 7));
    EXPECT_TRUE(f1.CharAt(0).Pixel(0, 8));
    EXPECT_FALSE(f1.CharAt(0).Pixel(0, 0));
}

TEST(FontImageReader, EmptyImageAndAFontLeftOut) {
    EXPECT_EQ(ReadFontImage(Bytes({0, 0, 0}))->LoadedCount(), 0);
    // A 12x32 font left out of the image shares its offset with the next font and has no glyphs.
    const auto lib = ReadFontImage(Bytes({15, 0, 0,                 //
                                          12, 32, 48, 0, 14, 0, 0,  //
                                          1, 8, 1, 0, 14, 0, 0,     //
                                          0xFF}));
    ASSERT_EQ(lib->LoadedCount(), 2);
    EXPECT_EQ(lib->Font(0)->Count(), 0);
    EXPECT_EQ(lib->Font(1)->Count(), 1);
    EXPECT_EQ(lib->Font(1)->CharAt(0).bitmap, (std::vector<uint8_t>{0xFF}));
}

TEST(FontImageReader, RefusesDamagedImages) {
    std::string image = TinyImage();
    auto with = [&](size_t at, int value) {
        std::string s = image;
        s[at] = static_cast<char>(value);
        return s;
    };
    std::string manyGlyphs = Bytes({0x07, 0x01, 0, 1, 8, 1, 0, 7, 0, 0});  // 1x8, 256 glyphs
    manyGlyphs.append(256, '\0');
    const struct {
        const char* name;
        std::string image;
    } cases[] = {
        {"no length", Bytes({20, 0})},
        {"body cut short", image.substr(0, image.size() - 1)},
        {"bytes after the body", image + '\0'},
        {"header cut short", Bytes({5, 0, 0, 2, 8, 2, 0, 7})},
        {"first offset no multiple of 7", with(7, 13)},
        {"first offset zero", with(7, 0)},
        {"height 12", with(4, 12)},
        {"width 0", with(3, 0)},
        {"bytes per glyph wrong", with(5, 3)},
        {"offsets going back", with(14, 13)},
        {"offset beyond the body", with(14, 21)},
        {"glyph bytes not whole glyphs", with(14, 17)},
        {"256 glyphs", manyGlyphs},
    };
    for (const auto& c : cases) {
        try {
            ReadFontImage(c.image);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const TError& e) {
            EXPECT_NE(std::string(e.what()).find("шрифтовой образ повреждён"), std::string::npos) << c.name;
        }
    }
}

TEST(FontImageReader, DemoFontsAreTheLibraryFonts) {
    const auto& demo = test::CompiledDemo("Tablo");
    const auto payload = UnframeBlock(test::ReadFile(demo.disk / "ZOLVASYS" / "Fonts.dat"));
    ASSERT_TRUE(payload);
    const auto read = ReadFontImage(*payload);
    TFontsLib library;
    library.Populate(demo.program, NullReporter());
    ASSERT_EQ(read->LoadedCount(), library.LoadedCount());
    for (int f = 0; f < library.LoadedCount(); ++f) {
        const TMyFont& a = *read->Font(f);
        const TMyFont& b = *library.Font(f);
        EXPECT_EQ(a.Width(), b.Width()) << f;
        EXPECT_EQ(a.CellHeight(), b.CellHeight()) << f;
        ASSERT_EQ(a.Count(), b.Count()) << f;
        for (int g = 0; g < a.Count(); ++g) EXPECT_EQ(a.CharAt(g).bitmap, b.CharAt(g).bitmap) << f << "/" << g;
    }
}
