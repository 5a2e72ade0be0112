/*
 * Tests for TFontsLib, the numbered list of font files. Populate scans the Fonts folder under a
 * root and lists fixed paths first, then 5x8, then the other .fnt files by name. Only fonts that
 * load get numbers, and the reporter gets a note for each missing fixed font and an error for each
 * file that fails to load. FontsTxt renders the list, and WriteFontsTxt writes it only when the
 * text changes. AddFontFile and ReloadFontFile keep one entry per path. Numbers past the end still
 * get a glyph, and glyph reads from two threads do not disturb each other.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "TestSupport.h"
#include "fonts/FontsLib.h"
#include "platform/Error.h"
#include "platform/Reporter.h"
#include "platform/Text.h"

using namespace tablo;
using tablo::test::TempDir;

namespace {

// A one-glyph font file: name, cell width w, height 8, glyph "a" whose columns all hold the byte fill.
std::string OneGlyphFont(const std::string& name, int w, uint8_t fill) {
    // The font file built here is: name length byte, name, cell width, height 8, glyph count 1,
    // then the glyph "a" with its two following bytes and w column bytes.
    std::string s;
    s += static_cast<char>(name.size());
    s += name;
    s += static_cast<char>(w);
    s += static_cast<char>(8);
    s += static_cast<char>(1);
    s += std::string{'a', 0, 0};
    s += std::string(static_cast<size_t>(w), static_cast<char>(fill));
    return s;
}

ino_t Inode(const std::filesystem::path& file) {
    // A failed stat gives inode 0.
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::vector<std::string> Names(const TFontsLib& lib) {
    std::vector<std::string> v;
    for (int i = 0; i < lib.LoadedCount(); ++i) v.push_back(lib.Font(i)->Name());
    return v;
}

}  // namespace

TEST(FontsLib, FixedOrderThenFiveByEightThenTheRestByName) {
    TempDir dir;
    const auto fonts = dir / "Fonts";
    std::filesystem::create_directories(fonts);
    test::WriteFile(fonts / "zeta.fnt", OneGlyphFont("zeta", 1, 1));
    test::WriteFile(fonts / "Space.fnt", OneGlyphFont("Space", 1, 2));
    test::WriteFile(fonts / "8X8.FNT", OneGlyphFont("8x8", 8, 3));  // another letter case
    test::WriteFile(fonts / "5x8.fnt", OneGlyphFont("5x8", 5, 4));
    test::WriteFile(fonts / "alpha.fnt", OneGlyphFont("alpha", 2, 5));
    test::WriteFile(fonts / "6x8.fnt", OneGlyphFont("6x8", 6, 6));
    // A zero name length and a zero width make this file fail to load, which must produce exactly
    // one error naming bad.fnt.
    test::WriteFile(fonts / "bad.fnt", std::string("\x00\x00\x08\x01", 4));
    test::WriteFile(fonts / "notes.txt", "not a font");

    TCollectingReporter r;
    TFontsLib lib;
    lib.Populate(dir.path(), r);
    // 8x16, 12x16, BackNumber and 12x32 are missing: every later number shifts.
    EXPECT_EQ(Names(lib), (std::vector<std::string>{"8x8", "6x8", "Space", "5x8", "alpha", "zeta"}));
    EXPECT_TRUE(lib.Has5x8());
    EXPECT_EQ(lib.FontCount(), 11);  // 7 fixed paths, 5x8, alpha, bad, zeta; not notes.txt
    int missing = 0, errors = 0;
    for (const auto& e : r.entries) {
        // Each of the four missing fixed fonts gives one note about later numbers moving.
        if (e.text.find("номера следующих шрифтов") != std::string::npos) ++missing;
        if (e.kind == TBoxKind::Error && e.text.find("bad.fnt") != std::string::npos) ++errors;
    }
    EXPECT_EQ(missing, 4);
    EXPECT_EQ(errors, 1);

    const std::string txt = lib.FontsTxt();
    const std::string p = Utf8ToCp1251(fonts.string());
    // The text is in Windows-1251 with CRLF line ends. A fixed path without a file is listed with
    // "-" and no number, so 6x8 still gets number 1.
    EXPECT_NE(txt.find("0 - " + p + "/8X8.FNT (8x8)\r\n- " + p + "/8x16.fnt" + Cp(" (нет файла)") + "\r\n1 - " + p +
                       "/6x8.fnt (6x8)\r\n"),
              std::string::npos)
        << txt;
    EXPECT_NE(txt.find("5 - " + p + "/zeta.fnt (zeta)\r\n"), std::string::npos) << txt;
    EXPECT_NE(txt.find(p + "/bad.fnt" + Cp(" (ошибка загрузки)")), std::string::npos) << txt;

    lib.WriteFontsTxt(dir.path());
    EXPECT_EQ(test::ReadFile(dir / "fonts.txt"), txt);

    // The name lookup ignores letter case and returns the loaded number; an unknown name gives -1.
    EXPECT_EQ(lib.FindFont("ZETA"), 5);
    EXPECT_EQ(lib.FindFont("none"), -1);
    // Number 4 is alpha, whose cell is 2 columns wide.
    EXPECT_EQ(lib.FontWidth(4), 2);
    EXPECT_EQ(lib.GetGlyphByCode(1, 'a', false).bitmap, std::vector<uint8_t>(6, 6));
    // Font 3 is 5x8, and glyph number 1 is its only glyph: five columns of the fill byte 4.
    EXPECT_EQ(lib.GetGlyphByNumber(3, 1).bitmap, std::vector<uint8_t>(5, 4));
    // Beyond the loaded fonts: an all-clear 8 x 8 glyph, and the first font for a selection.
    EXPECT_EQ(lib.GetGlyphByCode(40, 'a', false).bitmap, std::vector<uint8_t>(8, 0));
    EXPECT_EQ(lib.SelectFont(40).Name(), "8x8");
    // The library answers two-line requests without remembering them.
    EXPECT_EQ(lib.FontHeight(kFontTwoLine | 0), 16);
    EXPECT_EQ(lib.FontHeight(0), 8);
}

TEST(FontsLib, AddFontFileKeepsOneEntryPerPath) {
    TempDir dir;
    test::WriteFile(dir / "8x8.fnt", OneGlyphFont("8x8", 8, 1));
    TCollectingReporter r;
    TFontsLib lib;
    int changes = 0;
    lib.OnChange = [&] { ++changes; };
    // Only the first call adds an entry. The same path in another letter case, or reached through
    // "..", counts as already listed, so OnChange fires once.
    EXPECT_TRUE(lib.AddFontFile(dir / "8x8.fnt", r));
    EXPECT_FALSE(lib.AddFontFile(dir / "8x8.fnt", r));
    EXPECT_FALSE(lib.AddFontFile(dir / "8X8.fnt", r));
    EXPECT_FALSE(lib.AddFontFile(dir / "sub" / ".." / "8x8.fnt", r));
    EXPECT_EQ(lib.FontCount(), 1);
    EXPECT_EQ(changes, 1);
    // A path without a file stays listed and loads nothing.
    EXPECT_TRUE(lib.AddFontFile(dir / "none.fnt", r));
    EXPECT_EQ(lib.FontCount(), 2);
    EXPECT_EQ(lib.LoadedCount(), 1);
    EXPECT_TRUE(r.entries.empty());
}

TEST(FontsLib, AFontSavedByTheEditorIsLoadedAnewUnderItsNumber) {
    TempDir dir;
    test::WriteFile(dir / "a.fnt", OneGlyphFont("a", 8, 1));
    test::WriteFile(dir / "b.fnt", OneGlyphFont("b", 8, 1));
    TCollectingReporter r;
    TFontsLib lib;
    lib.AddFontFile(dir / "a.fnt", r);
    lib.AddFontFile(dir / "b.fnt", r);
    test::WriteFile(dir / "b.fnt", OneGlyphFont("b2", 5, 0xFF));
    // The reload replaces the font in its own slot, so b2 keeps number 1.
    EXPECT_TRUE(lib.ReloadFontFile(dir / "b.fnt", r));
    EXPECT_EQ(Names(lib), (std::vector<std::string>{"a", "b2"}));
    EXPECT_EQ(lib.Font(1)->Width(), 5);
    // A file that no longer loads keeps the font; a path not listed changes nothing.
    test::WriteFile(dir / "b.fnt", "x");
    // A failed reload adds one report and leaves the earlier font in place.
    EXPECT_FALSE(lib.ReloadFontFile(dir / "b.fnt", r));
    EXPECT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(lib.Font(1)->Name(), "b2");
    EXPECT_FALSE(lib.ReloadFontFile(dir / "c.fnt", r));
}

TEST(FontsLib, AtMostSixtyFourFontsAreLoaded) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Fonts");
    for (int i = 0; i < 70; ++i) {
        char name[16];
        // Zero-padded names make the name order match the numbers f00 to f69.
        std::snprintf(name, sizeof name, "f%02d.fnt", i);
        test::WriteFile(dir / "Fonts" / name, OneGlyphFont(name, 1, static_cast<uint8_t>(i)));
    }
    TCollectingReporter r;
    TFontsLib lib;
    lib.Populate(dir.path(), r);
    EXPECT_EQ(lib.LoadedCount(), 64);
    // The names stored come from OneGlyphFont's name argument, which here includes ".fnt". The
    // first 64 names by order are loaded.
    EXPECT_EQ(lib.Font(63)->Name(), "f63.fnt");
    int limit = 0;
    for (const auto& e : r.entries)
        if (e.text.find("64") != std::string::npos && e.text.find("f64.fnt") != std::string::npos) ++limit;
    EXPECT_EQ(limit, 1);
}

TEST(FontsLib, EmptyLibrary) {
    TempDir dir;
    TCollectingReporter r;
    TFontsLib lib;
    lib.Populate(dir.path(), r);  // no Fonts folder: nothing loaded, nothing shifted
    EXPECT_EQ(lib.LoadedCount(), 0);
    // The seven fixed paths stay listed even without a Fonts folder.
    EXPECT_EQ(lib.FontCount(), 7);
    EXPECT_TRUE(r.entries.empty());
    // With nothing loaded, SelectFont throws, while a number beyond the loaded fonts otherwise
    // falls back to the first font.
    EXPECT_THROW(lib.SelectFont(0), TError);
    // A glyph request still returns a blank 8-byte glyph when no font is loaded.
    EXPECT_EQ(lib.GetGlyphByNumber(0, 1).bitmap.size(), 8u);
}

TEST(FontsLib, ConcurrentReadsWithDifferentPlacements) {
    TFontsLib lib;
    TMyFont f(1, 8);
    f.AddChar('a', false);
    f.CharAt(0).bitmap = {0x5A};
    lib.AddFont(std::move(f));
    // One thread asks for the lower line, the other for the plain glyph: each gets its own answer.
    auto run = [&](TFontSelector sel, std::vector<uint8_t> want, bool& ok) {
        ok = true;
        for (int i = 0; i < 20000; ++i)
            if (lib.GetGlyphByCode(sel, 'a', false).bitmap != want) ok = false;
    };
    bool ok1 = false, ok2 = false;
    // The lower line of a two-line glyph has two bytes per column: the top byte is clear and the
    // glyph's byte 0x5A is second.
    std::thread t1(run, TFontSelector(kFontTwoLine | kFontLowerLine), std::vector<uint8_t>{0, 0x5A}, std::ref(ok1));
    std::thread t2(run, TFontSelector(0), std::vector<uint8_t>{0x5A}, std::ref(ok2));
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

TEST(FontsLib, FontsTxtIsWrittenOnlyWhenItsTextChanges) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Fonts");
    test::WriteFile(dir / "Fonts" / "5x8.fnt", OneGlyphFont("5x8", 5, 4));
    TCollectingReporter r;
    TFontsLib lib;
    lib.Populate(dir.path(), r);
    const auto file = dir / "fonts.txt";
    // The same text: the file is left alone (a rename over it would give it another inode).
    test::WriteFile(file, lib.FontsTxt());
    const auto inode = Inode(file);
    lib.WriteFontsTxt(dir.path());
    EXPECT_EQ(Inode(file), inode);
    // Another text is replaced.
    test::WriteFile(file, "old");
    lib.WriteFontsTxt(dir.path());
    EXPECT_EQ(test::ReadFile(file), lib.FontsTxt());
}
