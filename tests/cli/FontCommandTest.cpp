#include <gtest/gtest.h>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;
using test::RunProgram;

namespace {

using Bytes = std::vector<uint8_t>;
Bytes Vec(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Three-column, eight-row font: space, "A", "Ж", "Ғ" (an Alt glyph of "U") and a CJK glyph that
// Windows-1251 cannot hold.
const char* kBdf = R"(STARTFONT 2.1
FONT -test-tiny-medium-r-normal--8-80-75-75-c-30-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 3 8 0 -1
STARTPROPERTIES 4
FONT_ASCENT 7
FONT_DESCENT 1
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 5
STARTCHAR A
ENCODING 65
DWIDTH 3 0
BBX 3 2 0 0
BITMAP
E0
A0
ENDCHAR
STARTCHAR Ghe
ENCODING 1170
DWIDTH 3 0
BBX 1 1 2 -1
BITMAP
80
ENDCHAR
STARTCHAR Zhe
ENCODING 1046
DWIDTH 3 0
BBX 3 1 0 6
BITMAP
40
ENDCHAR
STARTCHAR space
ENCODING 32
DWIDTH 3 0
BBX 0 0 0 0
BITMAP
ENDCHAR
STARTCHAR cjk
ENCODING 19968
DWIDTH 3 0
BBX 3 1 0 0
BITMAP
E0
ENDCHAR
ENDFONT
)";

struct Fonts : ::testing::Test {
    test::TempDir dir;
    test::RunResult Tablo(const std::vector<std::string>& args) { return RunProgram(TABLO_EXE, args); }
};

}  // namespace

TEST_F(Fonts, ImportBdfWritesFntAndCod) {
    test::WriteFile(dir / "tiny.bdf", kBdf);
    const auto r =
        Tablo({"font", "import-bdf", (dir / "tiny.bdf").string(), (dir / "t.fnt").string(), "--name", "Tst"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Sorted as a loaded font: space, "A", "Ж" (0xC6), then the Alt glyph of "U". Dots: "A" has rows 5
    // (three dots) and 6 (outer two) above the baseline on row 7; "Ғ" one dot below it in column 2; "Ж"
    // one dot on row 0 in column 1.
    EXPECT_EQ(Vec(test::ReadFile(dir / "t.fnt")),
              (Bytes{3,    'T', 's', 't',  3,    8,    4,                             // name, cell, count
                     0x20, 0,   0,   0x41, 0,    0,    0xC6, 0, 0, 0x55, 1, 0,        // headers
                     0,    0,   0,   0x60, 0x20, 0x60, 0,    1, 0, 0,    0, 0x80}));  // bitmaps
    EXPECT_EQ(Vec(test::ReadFile(dir / "t.fnt.cod")), (Bytes{0x20, 0, 1, 0x41, 0, 2, 0xC6, 0, 3, 0x55, 1, 4}));

    // Without --name the font is named after the file.
    ASSERT_EQ(Tablo({"font", "import-bdf", (dir / "tiny.bdf").string(), (dir / "Other.fnt").string()}).status, 0);
    EXPECT_EQ(test::ReadFile(dir / "Other.fnt").substr(0, 6), "\x05Other");
}

TEST_F(Fonts, ImportRefusesBadInput) {
    std::string cut(kBdf);
    cut = cut.substr(0, cut.find("ENDCHAR"));
    test::WriteFile(dir / "cut.bdf", cut);
    auto r = Tablo({"font", "import-bdf", (dir / "cut.bdf").string(), (dir / "t.fnt").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cut.bdf"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "t.fnt"));

    std::string koi(kBdf);
    koi.replace(koi.find("ISO10646"), 8, "KOI8");
    test::WriteFile(dir / "koi.bdf", koi);
    r = Tablo({"font", "import-bdf", (dir / "koi.bdf").string(), (dir / "t.fnt").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("KOI8"), std::string::npos) << r.err;

    test::WriteFile(dir / "tiny.bdf", kBdf);
    EXPECT_EQ(Tablo({"font", "import-bdf", (dir / "tiny.bdf").string(), (dir / "t.txt").string()}).status, 2);
    EXPECT_EQ(Tablo({"font", "import-bdf", (dir / "tiny.bdf").string()}).status, 2);
}

TEST_F(Fonts, ShowDrawsTheTextOfTheStarterFont) {
    const auto font = test::SourceDataDir() / "demo" / "Fonts" / "8x16.fnt";
    const auto png = dir / "s.png";
    const auto r = Tablo({"font", "show", font.string(), "--text", "Остановка «Центр» 12", "--png", png.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // every character is in the font
    const std::string bytes = test::ReadFile(png);
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // 20 glyphs of 8 columns and one LED of margin on each side, 4 pixels a LED: 162 x 18 LEDs.
    auto be32 = [&](size_t at) {
        return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
    };
    EXPECT_EQ(be32(16), 162u * 4);
    EXPECT_EQ(be32(20), 18u * 4);

    const auto missing = Tablo({"font", "show", font.string(), "--text", "A中", "--png", png.string()});
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.err.find("中"), std::string::npos) << missing.err;
    EXPECT_EQ(Tablo({"font", "show", font.string()}).status, 2);  // no --png
}

TEST_F(Fonts, LibraryOfTheDemoFolder) {
    const auto program = dir / "demo";
    test::CopyTree(test::SourceDataDir() / "demo", program);
    const auto r = Tablo({"fonts", "--program-dir", program.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto f = (program / "Fonts").string();
    EXPECT_EQ(r.out, "0 - " + f + "/8x8.fnt (8x8)\n1 - " + f + "/8x16.fnt (8x16)\n2 - " + f + "/6x8.fnt (6x8)\n3 - " +
                         f + "/12x16.fnt (12x16)\n4 - " + f + "/BackNumber.fnt (BackNumber)\n5 - " + f +
                         "/12x32.fnt (12x32)\n6 - " + f + "/Space.fnt (Space)\n7 - " + f + "/5x8.fnt (5x8)\n");
    // Showing writes nothing; the program's start-up writes fonts.txt.
    EXPECT_FALSE(std::filesystem::exists(program / "fonts.txt"));
    ASSERT_EQ(Tablo({"info", "--program-dir", program.string()}).status, 0);
    EXPECT_NE(test::ReadFile(program / "fonts.txt").find("7 - " + f + "/5x8.fnt (5x8)\r\n"), std::string::npos);

    // A missing fixed font is reported, and the later numbers shift.
    std::filesystem::remove(program / "Fonts" / "8x16.fnt");
    const auto shifted = Tablo({"fonts", "--program-dir", program.string()});
    EXPECT_NE(shifted.err.find("8x16.fnt"), std::string::npos) << shifted.err;
    EXPECT_NE(shifted.out.find("- " + f + "/8x16.fnt (нет файла)\n1 - " + f + "/6x8.fnt (6x8)"), std::string::npos)
        << shifted.out;
}

TEST_F(Fonts, CheckLoadsFontFiles) {
    const auto good = test::SourceDataDir() / "demo" / "Fonts" / "12x32.fnt";
    test::WriteFile(dir / "bad.fnt", std::string("\x01x\x04\x0c\x01", 5));
    const auto r = Tablo({"check", good.string(), (dir / "bad.fnt").string(), "--program-dir", dir.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("12x32.fnt: ok"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bad.fnt: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("высота"), std::string::npos) << r.out;
}
