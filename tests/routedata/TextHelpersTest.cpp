// Language strings, the shared text helpers and the checksums.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "routedata/CRC.h"
#include "routedata/LangStrings.h"
#include "routedata/StringFuncs.h"

namespace tablo {
namespace {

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

TEST(LangStrings, FillGapsTakesOnlyEmptyTexts) {
    TLangStrings s{"one", "", ""};
    s.FillGaps(nullptr);
    EXPECT_EQ(s, (TLangStrings{"one", "", ""}));
    const TLangStrings other{"two", "zwei", ""};
    s.FillGaps(&other);
    EXPECT_EQ(s, (TLangStrings{"one", "zwei", ""}));
}

TEST(Crc, CheckValuesOfTheThreeVariants) {
    EXPECT_EQ(Crc16Umts("123456789"), 0xFEE8);
    EXPECT_EQ(Crc16Cms("123456789"), 0xAEE7);
    EXPECT_EQ(Crc32Mpeg2("123456789"), 0x0376E6E7u);
    // The steps chain: a text checksummed in two pieces gives the same value.
    EXPECT_EQ(Crc32("6789", Crc32("12345", 0xFFFFFFFF)), 0x0376E6E7u);
    EXPECT_EQ(Crc16Step(0, 0x01), 0x8005);
}

TEST(Crc, EightBytesAtATimeMatchTheSingleStep) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) bytes += char(i * 37 + 11);
    for (size_t from = 0; from < 8; ++from) {
        for (size_t len = 0; from + len <= bytes.size(); ++len) {
            uint32_t expected = 0x12345678;
            uint16_t expected16 = 0xA5C3;
            for (size_t i = from; i < from + len; ++i) {
                expected = Crc32Step(expected, uint8_t(bytes[i]));
                expected16 = Crc16Step(expected16, uint8_t(bytes[i]));
            }
            ASSERT_EQ(Crc32(std::string_view(bytes).substr(from, len), 0x12345678), expected) << from << " " << len;
            ASSERT_EQ(Crc16(std::string_view(bytes).substr(from, len), 0xA5C3), expected16) << from << " " << len;
        }
    }
}

TEST(Crc, WideTextIsItsLittleEndianFormWithByteOrderMark) {
    const std::u16string text = u"Ж1";  // U+0416, U+0031
    EXPECT_EQ(Crc32Wide(text, 0xFFFFFFFF), Crc32Mpeg2(std::string("\xFF\xFE\x16\x04\x31\x00", 6)));
}

TEST(Crc, FileChecksum) {
    test::TempDir dir;
    EXPECT_EQ(Crc32File(dir / "missing.bin"), 0xFFFFFFFFu);
    test::WriteFile(dir / "empty.bin", "");
    EXPECT_EQ(Crc32File(dir / "empty.bin"), 0xFFFFFFFFu);
    // Longer than one read block.
    std::string big(70000, 'x');
    big += "123456789";
    test::WriteFile(dir / "big.bin", big);
    EXPECT_EQ(Crc32File(dir / "big.bin"), Crc32Mpeg2(big));
    test::WriteFile(dir / "check.bin", "123456789");
    EXPECT_EQ(Crc32File(dir / "check.bin"), 0x0376E6E7u);
}

TEST(StringFuncs, ZeroPaddedAndBase36) {
    EXPECT_EQ(ZeroPadded(7, 3), "007");
    EXPECT_EQ(ZeroPadded(1234, 3), "1234");
    EXPECT_EQ(ZeroPadded(0, 0), "0");
    EXPECT_EQ(Base36(0), "0");
    EXPECT_EQ(Base36(0, 3), "000");
    EXPECT_EQ(Base36(35), "Z");
    EXPECT_EQ(Base36(36 * 36 + 2 * 36 + 11, 5), "0012B");
    EXPECT_EQ(Base36(36 * 36 + 2 * 36 + 11, 5, true), "B2100");
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"0Z", "10"}, Case{"ZZ", "100"}, Case{"", "1"}, Case{"A9", "AA"}, Case{"Z", "10"},
                          Case{"00", "01"}})
        EXPECT_EQ(Base36Increment(c.in), c.out) << c.in;
}

TEST(StringFuncs, DeviceFileName) {
    EXPECT_EQ(DeviceFileName(Cp("Щёлково 2")), "WELKOVO_2");
    EXPECT_EQ(DeviceFileName(Cp("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")), "ABVGDEZZIJKLMNOPRSTUFHC4WW^Y`EUA");
    EXPECT_EQ(DeviceFileName(Cp("абвгдеёжзийклмнопрстуфхцчшщъыьэюя")), "ABVGDEEZZIJKLMNOPRSTUFHC4WW^Y`EUA");
    EXPECT_EQ(DeviceFileName("a!\"#*+,-./:;<=>?@[\\]^|~\x7F" "b"), "a__#___-________@___^_~_b");
    EXPECT_EQ(DeviceFileName(std::string("\x01\x98\xBF\xA8", 4)), "___E");
}

TEST(StringFuncs, FileTitleAndCommonSubstring) {
    EXPECT_EQ(FileTitle(".\\Sounds\\stop.one.mp3"), "stop.one");
    EXPECT_EQ(FileTitle("C:\\dir.x\\name"), "name");
    EXPECT_EQ(LongestCommonSubstring(Cp("Площадь Ленина"), Cp("ЛЕНИН")), 5);
    EXPECT_EQ(LongestCommonSubstring("abc", "xyz"), 0);
    EXPECT_EQ(LongestCommonSubstring("", "a"), 0);
}

TEST(StringFuncs, SortedSearchAndIntBytes) {
    const std::vector<std::string> list{Cp("Аптека"), Cp("банк"), Cp("Вокзал")};
    size_t i = 99;
    EXPECT_TRUE(SortedSearch(Cp("БАНК"), list, i));
    EXPECT_EQ(i, 1u);
    EXPECT_FALSE(SortedSearch(Cp("Больница"), list, i));
    EXPECT_EQ(i, 2u);
    EXPECT_FALSE(SortedSearch(Cp("Яр"), list, i));
    EXPECT_EQ(i, 3u);
    std::string out;
    AppendIntBytes(out, 0x01020304, 3, true);
    AppendIntBytes(out, 0x01020304, 2, false);
    EXPECT_EQ(out, std::string("\x04\x03\x02\x03\x04", 5));
}

TEST(StringFuncs, FileTime) {
    test::TempDir dir;
    EXPECT_EQ(FileTime(StoredPath(dir / "none")), 0);
    test::WriteFile(dir / "f.txt", "x");
    EXPECT_GT(FileTime(StoredPath(dir / "f.txt")), 1600000000);
}

}  // namespace
}  // namespace tablo
