/*
 * Checks conversions between the Windows-1251 code page and UTF-8 and UTF-16, the Cyrillic case
 * tables, and the "?" put in for characters the code page lacks and for broken UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/Text.h"

using namespace tablo;

TEST(Text, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // All 256 byte values survive the round trip; 0x98 maps to U+0098.
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
    EXPECT_EQ(Cp1251ToUnicode(0x98), U'\u0098');
}

TEST(Text, KnownLettersMapBothWays) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {{0xC0, "А"}, {0xFF, "я"}, {0xA8, "Ё"}, {0xB8, "ё"}, {0xB9, "№"},
                          {0xB0, "°"}, {0x95, "•"}, {0x88, "€"}, {0xAB, "«"}, {0xBB, "»"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
        EXPECT_EQ(Utf8ToCp1251(c.utf8), std::string(1, static_cast<char>(c.byte))) << c.utf8;
    }
}

TEST(Text, CharactersOutsideTheCodePageAndBrokenUtf8BecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xADz"), "a?z");  // a CJK letter
    EXPECT_EQ(Utf8ToCp1251("a\xC3"), "a?");            // truncated sequence
    // The overlong two-byte form gives one "?" for each of its two bytes.
    EXPECT_EQ(Utf8ToCp1251("\xC0\x80"), "??");         // overlong form of NUL
}

TEST(Text, CaseTablesCoverCyrillicAndYo) {
    EXPECT_EQ(UpperCase(Cp("ёлка Вокзал abc")), Cp("ЁЛКА ВОКЗАЛ ABC"));
    EXPECT_EQ(LowerCase(Cp("ЁЖ ЇЄІЎ")), Cp("ёж їєіў"));
    EXPECT_TRUE(SameTextNoCase(Cp("Вокзал"), Cp("ВОКЗАЛ")));
    // Ё and Е count as different letters even with case ignored.
    EXPECT_FALSE(SameTextNoCase(Cp("Ёлка"), Cp("Елка")));
}

TEST(Text, Utf16LittleEndianBytes) {
    // UTF-16LE bytes: 'A' is 41 00 and 'я' (U+044F) is 4F 04.
    EXPECT_EQ(Cp1251ToUtf16LE(Cp("Aя")), std::string("A\0\x4F\x04", 4));
    EXPECT_EQ(Utf16ToCp1251(u"Пр"), Cp("Пр"));
}
