/*
 * Checks the fixed program-code tables. It covers the order of kEffects, each effect's code, its
 * colour-board flag and its default delay from TEffectSpeeds, and EffectIndexOf's code-to-index
 * mapping. It also checks the selector bits and glyph limits.
 */
#include <gtest/gtest.h>

#include "fonts/ProgramCodes.h"

namespace tablo {
namespace {

TEST(ProgramCodes, EffectList) {
    EXPECT_EQ(kEffects.size(), 14u);
    // The index is the position in kEffects: code 51 is the second row, and code 3 is absent, so
    // -1.
    EXPECT_EQ(EffectIndexOf(51), 1);
    EXPECT_EQ(EffectIndexOf(39), 13);
    EXPECT_EQ(EffectIndexOf(3), -1);
    // The list with its codes and default frame delays, as the script editor offers it.
    const TEffectSpeeds speeds;
    struct Row {
        const char* name;
        int code, delay;
        bool colour;
    } rows[] = {
        {"Бегущая строка", 5, 20, true},
        {"Бегущая строка с остановкой", 51, 20, true},
        {"Мгновенно", 4, 0, true},
        {"Выезд справа", 6, 11, true},
        {"Выезд слева", 7, 11, true},
        {"Выезд сверху", 8, 70, false},
        {"Выезд снизу", 9, 70, false},
        {"Шторка слева", 10, 11, true},
        {"Шторка справа", 11, 11, true},
        {"Шторка сверху", 12, 70, false},
        {"Шторка снизу", 13, 70, false},
        {"Скроллинг", 41, 90, false},
        {"Зафиксировать текст", 40, 0, true},
        {"Снять фиксацию", 39, 0, true},
    };
    // This keeps the loop's indices valid in both arrays.
    ASSERT_EQ(std::size(rows), kEffects.size());
    for (size_t i = 0; i < kEffects.size(); ++i) {
        EXPECT_STREQ(kEffects[i].nameUtf8, rows[i].name) << i;
        EXPECT_EQ(kEffects[i].code, rows[i].code) << i;
        EXPECT_EQ(kEffects[i].onColourBoards, rows[i].colour) << i;
        // Delays are looked up by effect code, not by row index.
        EXPECT_EQ(speeds.Delay(rows[i].code), rows[i].delay) << i;
    }
}

TEST(ProgramCodes, SelectorBitsAndGlyphLimits) {
    // Each selector is a distinct bit, so they can be ORed, as in kFontTwoLine | kFontLowerLine.
    EXPECT_EQ(kFontVariableWidth, 0x40);
    EXPECT_EQ(kFontLowerLine, 0x80);
    EXPECT_EQ(kFontTwoLine, 0x100);
    EXPECT_EQ(kMaxLibraryFonts, 64);
    EXPECT_EQ(kMaxProgramGlyph, 249);
    EXPECT_EQ(kMaxGlyphs, 255);
}

}  // namespace
}  // namespace tablo
