// Language strings and the shared text helpers.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/LangStrings.h"
#include "routedata/StringFuncs.h"

namespace tablo {
namespace {

// Only indexes 0..2 exist. A fourth initializer is dropped, Get outside the range returns an empty
// string, Set outside it does nothing, and Assign(nullptr) empties all three.
TEST(LangStrings, KeepsThreeAndIgnoresOtherIndexes) {
    TLangStrings s{"a", "b", "c", "d"};
    EXPECT_EQ(s.Get(0), "a");
    EXPECT_EQ(s.Get(2), "c");
    EXPECT_EQ(s.Get(3), "");
    EXPECT_EQ(s.Get(-1), "");
    s.Set(3, "x");
    s.Set(-1, "x");
    EXPECT_EQ(s, (TLangStrings{"a", "b", "c"}));
    s.Assign(nullptr);
    EXPECT_EQ(s, TLangStrings());
}

// FillGaps copies into empty slots only, takes nothing from a null source, and leaves a gap where
// the source is empty too.
TEST(LangStrings, FillGapsTakesOnlyEmptyTexts) {
    TLangStrings s{"one", "", ""};
    s.FillGaps(nullptr);
    EXPECT_EQ(s, (TLangStrings{"one", "", ""}));
    const TLangStrings other{"two", "zwei", ""};
    s.FillGaps(&other);
    EXPECT_EQ(s, (TLangStrings{"one", "zwei", ""}));
}

// Digits are 0-9 then A-Z, left-padded with zeros to the width; the third argument reverses the
// digit order. For example, 36·36 + 2·36 + 11 has digits 1, 2, B. Base36Increment carries
// leftwards, grows by a digit on overflow, and turns an empty string into "1".
TEST(StringFuncs, Base36) {
    EXPECT_EQ(Base36(0), "0");
    EXPECT_EQ(Base36(0, 3), "000");
    EXPECT_EQ(Base36(35), "Z");
    EXPECT_EQ(Base36(36 * 36 + 2 * 36 + 11, 5), "0012B");
    EXPECT_EQ(Base36(36 * 36 + 2 * 36 + 11, 5, true), "B2100");
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c :
         {Case{"0Z", "10"}, Case{"ZZ", "100"}, Case{"", "1"}, Case{"A9", "AA"}, Case{"Z", "10"}, Case{"00", "01"}})
        EXPECT_EQ(Base36Increment(c.in), c.out) << c.in;
}

// Cyrillic letters map to upper-case Latin letters or symbols, and characters refused in device
// names become "_".
TEST(StringFuncs, DeviceFileName) {
    EXPECT_EQ(DeviceFileName(Cp("Щёлково 2")), "WELKOVO_2");
    EXPECT_EQ(DeviceFileName(Cp("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")), "ABVGDEZZIJKLMNOPRSTUFHC4WW^Y`EUA");
    EXPECT_EQ(DeviceFileName(Cp("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")), "ABVGDEEZZIJKLMNOPRSTUFHC4WW^Y`EUA");
    EXPECT_EQ(DeviceFileName("a!\"#*+,-./:;<=>?@[\\]^|~\x7F"
                             "b"),
              "a__#___-________@___^_~_b");
    EXPECT_EQ(DeviceFileName(std::string("\x01\x98\xBF\xA8", 4)), "___E");
}

// FileTitle drops the folder and only the last extension, so dots in a folder name don't count.
// LongestCommonSubstring ignores case, so the five-letter name matches in full.
TEST(StringFuncs, FileTitleAndCommonSubstring) {
    EXPECT_EQ(FileTitle(".\\Sounds\\stop.one.mp3"), "stop.one");
    EXPECT_EQ(FileTitle("C:\\dir.x\\name"), "name");
    EXPECT_EQ(LongestCommonSubstring(Cp("Площадь Ленина"), Cp("ЛЕНИН")), 5);
    EXPECT_EQ(LongestCommonSubstring("abc", "xyz"), 0);
    EXPECT_EQ(LongestCommonSubstring("", "a"), 0);
}

// The search ignores case. On a miss, i becomes the insertion position, which is 3 (past the end)
// for a name after all entries.
TEST(StringFuncs, SortedSearch) {
    const std::vector<std::string> list{Cp("Аптека"), Cp("банк"), Cp("Вокзал")};
    size_t i = 99;
    EXPECT_TRUE(SortedSearch(Cp("БАНК"), list, i));
    EXPECT_EQ(i, 1u);
    EXPECT_FALSE(SortedSearch(Cp("Больница"), list, i));
    EXPECT_EQ(i, 2u);
    EXPECT_FALSE(SortedSearch(Cp("Яр"), list, i));
    EXPECT_EQ(i, 3u);
}

// FileTime is 0 for a missing file and a large positive time for a file just written.
TEST(StringFuncs, FileTime) {
    test::TempDir dir;
    EXPECT_EQ(FileTime(StoredPath(dir / "none")), 0);
    test::WriteFile(dir / "f.txt", "x");
    EXPECT_GT(FileTime(StoredPath(dir / "f.txt")), 1600000000);
}

}  // namespace
}  // namespace tablo
