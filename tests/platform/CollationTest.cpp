#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Collation.h"
#include "platform/Text.h"

using namespace tablo;

TEST(Collation, IgnoresCaseButNotDiaeresis) {
    EXPECT_EQ(CompareText(Cp("Вокзал"), Cp("ВОКЗАЛ")), 0);
    EXPECT_NE(CompareText(Cp("Ёлка"), Cp("Елка")), 0);
    EXPECT_LT(CompareText(Cp("Аптека"), Cp("банк")), 0);
    EXPECT_LT(CompareText(Cp("банк"), Cp("Вокзал")), 0);
}

// Ё sorts as Е at first sight: "ёж" comes before "Ель" because ж < л.
TEST(Collation, PunctuationDigitsLatinCyrillic) {
    std::vector<std::string> names = {Cp("Яблоко"), "zoo", "10", "-x-", Cp("ёж"), Cp("Ель"), "Apple", Cp("Жук")};
    std::sort(names.begin(), names.end(), TextLess());
    const std::vector<std::string> expected = {"-x-", "10", "Apple", "zoo", Cp("ёж"), Cp("Ель"), Cp("Жук"), Cp("Яблоко")};
    EXPECT_EQ(names, expected);
}
