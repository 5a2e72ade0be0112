/*
 * Checks text comparison and its sort keys. CompareText ignores letter case but tells Ё from Е.
 * TextLess orders punctuation, then digits, then Latin, then Cyrillic. CollationKey gives byte
 * strings whose plain comparison has the same sign as CompareText, so keys can be joined and
 * compared as one string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Collation.h"
#include "platform/Text.h"

using namespace tablo;

TEST(Collation, IgnoresCaseButNotDiaeresis) {
    EXPECT_EQ(CompareText(Cp("Вокзал"), Cp("ВОКЗАЛ")), 0);
    // Ё and Е are different letters, though by the next test the difference only decides when the
    // rest of the two words ties.
    EXPECT_NE(CompareText(Cp("Ёлка"), Cp("Елка")), 0);
    EXPECT_LT(CompareText(Cp("Аптека"), Cp("банк")), 0);
    EXPECT_LT(CompareText(Cp("банк"), Cp("Вокзал")), 0);
}

// Ё sorts as Е at first sight: "ёж" comes before "Ель" because ж < л.
TEST(Collation, PunctuationDigitsLatinCyrillic) {
    std::vector<std::string> names = {Cp("Яблоко"), "zoo", "10", "-x-", Cp("ёж"), Cp("Ель"), "Apple", Cp("Жук")};
    // TextLess is a comparator that std::sort can use directly. The expected list puts "Apple"
    // before "zoo" and "ёж" before "Ель", so case and the diaeresis do not decide first.
    std::sort(names.begin(), names.end(), TextLess());
    const std::vector<std::string> expected = {"-x-",    "10",      "Apple",   "zoo",
                                               Cp("ёж"), Cp("Ель"), Cp("Жук"), Cp("Яблоко")};
    EXPECT_EQ(names, expected);
}

// Keys compare as the texts do, also joined: extension key + name key orders by extension first.
TEST(Collation, KeysCompareAsTheTexts) {
    const std::vector<std::string> names = {Cp("Яблоко"), "zoo",   "10",      "-x-",    Cp("ёж"), Cp("Ель"),
                                            "Apple",      "APPLE", Cp("Жук"), Cp("ЁЖ"), "",       "a.mp3",
                                            "A.MP3",      "a.wav", "b.mp3",   "a"};
    // std::string::compare only promises the sign of its result, so both results are reduced to
    // -1, 0 or 1 before comparing.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& a : names)
        for (const auto& b : names) {
            // Every ordered pair is checked, including a name with itself, the empty name and
            // "Apple"/"APPLE", whose keys must compare equal because the texts do.
            const std::string ka = CollationKey(a), kb = CollationKey(b);
            EXPECT_EQ(sign(ka.compare(kb)), sign(CompareText(a, b))) << Cp1251ToUtf8(a) << " / " << Cp1251ToUtf8(b);
        }
    // The extension keys decide first: ".mp3" is before ".wav", so b.mp3 comes ahead of a.wav
    // despite its name.
    EXPECT_LT(CollationKey(".mp3") + CollationKey("b.mp3"), CollationKey(".wav") + CollationKey("a.wav"));
    // An empty extension key sorts before any extension, so "zzz" without one still comes before
    // a.mp3.
    EXPECT_LT(CollationKey("") + CollationKey("zzz"), CollationKey(".mp3") + CollationKey("a.mp3"));
}
