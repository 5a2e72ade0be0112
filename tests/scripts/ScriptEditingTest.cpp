// The script editor's operations on the tree, with worked examples: texts and blocks with the last
// choices, deleting by kind, the pause entry, the effect of a text, block parameters and scrolling.
#include <gtest/gtest.h>

#include "EncoderFixture.h"
#include "scripts/ScriptEditing.h"

namespace tablo {
namespace {

class ScriptEditing : public ::testing::Test {
protected:
    ScriptEditing() {
        profile.Boards[0] = test::Board(12, 2, Cp("Лобовое"));
        profile.Boards[2] = test::Board(12, 2, Cp("Боковое"));
        tree.Reset();
        // Font 0: 8 x 8; font 1: 8 x 16; glyphs clear, cells fixed, so a line is 8 pixels a character.
        fonts.AddFont(test::MakeFont("8x8", 8, 8, "ABC "));
        fonts.AddFont(test::MakeFont("8x16", 8, 16, "ABC "));
    }
    TStrNode& Board(int event, int slot) { return *tree.Board(event, slot); }
    DeviceProfile profile;
    TStrTree tree{profile};
    TFontsLib fonts;
};

TEST_F(ScriptEditing, TextsAndBlocksTakeTheLastChoicesAndStayOutOfEventsAndTheRoot) {
    const TScriptEditDefaults last{0, kEffectInstant, kSpeedFast, PauseWord(2, 5)};
    TStrNode* text = AddTextElement(Board(0, 0), 2, last);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Type, kNodeText);
    EXPECT_EQ(text->Command, Cp("Мгновенно:"));
    EXPECT_EQ(text->Code, kEffectInstant);
    EXPECT_EQ(text->Speed, kSpeedFast);
    EXPECT_EQ(text->Pause, 2 * 256 + 5);
    EXPECT_EQ(text->Strs, 0x12);
    // On a text the new one goes right after it.
    TStrNode* second = AddTextElement(*text, 2, {});
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(second->Code, kEffectRunning);
    TStrNode* block = AddProgramBlock(Board(0, 0), 2);
    EXPECT_EQ(block->Command, BlockCommand());
    EXPECT_EQ(block->Pause, 256);
    EXPECT_EQ(tree.Selected(), block);
    for (TStrNode* at : {&tree.Root(), tree.Event(1)}) {
        EXPECT_EQ(AddTextElement(*at, 2, {}), nullptr);
        EXPECT_EQ(AddProgramBlock(*at, 2), nullptr);
    }
}

TEST_F(ScriptEditing, DeletingClearsOnlyWhatWasChosen) {
    for (int e = 0; e < 3; ++e)
        for (int slot : {0, 2}) AddTextElement(Board(e, slot), 2, {});
    AddTextElement(*Board(0, 0).Child(0), 2, {});  // board (0,0) holds two texts
    // A text goes alone, without a question; the selection moves to the text now at its place.
    EXPECT_FALSE(DeleteAsksFirst(*Board(0, 0).Child(0)));
    TStrNode* next = DeleteElement(tree, *Board(0, 0).Child(0));
    EXPECT_EQ(next, Board(0, 0).Child(0));
    EXPECT_EQ(Board(0, 0).Count(), 1);
    // A board: that board only.
    EXPECT_TRUE(DeleteAsksFirst(Board(1, 2)));
    EXPECT_EQ(DeleteElement(tree, Board(1, 2)), &Board(1, 2));
    EXPECT_EQ(Board(1, 2).Count(), 0);
    EXPECT_EQ(Board(1, 0).Count(), 1);
    // An event: the contents of its boards; the boards stay.
    DeleteElement(tree, *tree.Event(2));
    EXPECT_EQ(tree.Event(2)->Count(), 2);
    EXPECT_EQ(Board(2, 0).Count() + Board(2, 2).Count(), 0);
    EXPECT_EQ(Board(0, 0).Count(), 1);
    // The root: the default tree.
    EXPECT_TRUE(DeleteAsksFirst(tree.Root()));
    DeleteElement(tree, tree.Root());
    EXPECT_EQ(tree.EventCount(), 3);
    EXPECT_EQ(Board(0, 0).Count(), 0);
}

TEST_F(ScriptEditing, PauseEntryIsClampedAndANonNumberLeavesTheValue) {
    EXPECT_EQ(NumberEntry("300", 255), 255);
    EXPECT_EQ(NumberEntry(" 12 ", 255), 12);
    EXPECT_EQ(NumberEntry("150", 99), 99);
    EXPECT_EQ(NumberEntry("-5", 99), 0);
    EXPECT_EQ(NumberEntry("99999999999999999999", 255), 255);
    for (const char* bad : {"abc", "", "1a", "1.5"}) EXPECT_EQ(NumberEntry(bad, 255), std::nullopt) << bad;
    EXPECT_EQ(PauseWord(300, 150), 255 * 256 + 99);
    EXPECT_EQ(PauseSeconds(306), 1);
    EXPECT_EQ(PauseHundredths(306), 50);
}

TEST_F(ScriptEditing, FixingATextPutsItOnAllLines) {
    TStrNode* text = AddTextElement(Board(0, 0), 2, {});
    text->Strs = 0x21;
    SetTextEffect(*text, kEffectInstant, 2);
    EXPECT_EQ(text->Command, Cp("Мгновенно:"));
    EXPECT_EQ(text->Strs, 0x21);
    SetTextEffect(*text, kEffectFix, 2);
    EXPECT_EQ(text->Code, kEffectFix);
    EXPECT_EQ(text->Strs, 0x12);
}

TEST_F(ScriptEditing, BlockParametersGoToEveryTextOfTheBlock) {
    TStrNode* block = AddProgramBlock(Board(0, 0), 2);
    EXPECT_EQ(BlockParamsTarget(*block), nullptr);  // an empty block
    TStrNode* a = AddTextElement(*block, 2, {0, kEffectRunning, kSpeedSlow, 70});
    AddTextElement(*block, 2, {});
    AddProgramBlock(*block, 2);
    ASSERT_EQ(BlockParamsTarget(*a), block);
    int speed = 0, pause = 0;
    BlockParamsDefaults(*block, *block, speed, pause);  // the block selected: its first text's values
    EXPECT_EQ(speed, kSpeedSlow);
    EXPECT_EQ(pause, 70);
    ApplyBlockParams(*block, kSpeedVeryFast, PauseWord(3, 0));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(block->Child(i)->Speed, kSpeedVeryFast);
        EXPECT_EQ(block->Child(i)->Pause, 768);
    }
    EXPECT_EQ(block->Child(2)->Pause, 256);  // the inner block is no text
    EXPECT_EQ(BlockParamsTarget(*tree.Event(0)), nullptr);
}

TEST_F(ScriptEditing, ScrollingOnATwoLineBoard) {
    // The board is 96 pixels wide; "AB" in the 8 x 8 font is 16: (96 - 16) / 2 = 40 one-pixel spaces.
    TStrNode* block = AddProgramBlock(Board(0, 0), 2);
    ASSERT_EQ(ScrollingTarget(*block), block);
    BuildScrolling(*block, {{"  AB", ""}, 0, kSpeedFast}, 2, 96, fonts);
    ASSERT_EQ(block->Count(), 2);
    const TStrNode& word = *block->Child(0);
    EXPECT_EQ(word.Command, Cp("Выезд снизу:"));
    EXPECT_EQ(word.Code, kEffectSlideBottom);
    EXPECT_EQ(word.Text, "/F006" + std::string(40, ' ') + "/F000AB");
    EXPECT_EQ(word.Pause, 306);
    EXPECT_EQ(word.Strs, 0x21);  // an 8-row font on a two-line board: the second line
    EXPECT_EQ(word.Speed, kSpeedFast);
    const TStrNode& empty = *block->Child(1);
    EXPECT_EQ(empty.Text, "/F000");
    EXPECT_EQ(empty.Pause, 0);

    // Opened again: the lines as written (the centring taken off), and built again the same.
    const std::string before = block->Serialize();
    const auto again = ExistingScrolling(*block);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->lines, (std::vector<std::string>{"AB", ""}));
    EXPECT_EQ(again->font, 0);
    EXPECT_EQ(again->speed, kSpeedFast);
    BuildScrolling(*block, *again, 2, 96, fonts);
    EXPECT_EQ(block->Serialize(), before);

    // Codes in a line are kept; a taller font takes both lines; other board heights lines 3 and 4.
    BuildScrolling(*block, {{"/C1A/E1B"}, 1, kSpeedNormal}, 2, 96, fonts);
    EXPECT_EQ(block->Child(0)->Strs, 0x12);
    EXPECT_EQ(ExistingScrolling(*block)->lines, std::vector<std::string>{"/C1A/E1B"});
    BuildScrolling(*block, {{"A"}, 0, kSpeedNormal}, 4, 96, fonts);
    EXPECT_EQ(block->Child(0)->Strs, 0x32);

    // A block with any other effect is no scrolling; on a text the target is its block.
    AddTextElement(*block, 2, {});
    EXPECT_FALSE(ExistingScrolling(*block));
    EXPECT_EQ(ScrollingTarget(*block->Child(0)), block);
    EXPECT_EQ(ScrollingTarget(*tree.Event(0)), nullptr);
}

}  // namespace
}  // namespace tablo
