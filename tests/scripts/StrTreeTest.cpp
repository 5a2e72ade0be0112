// The board script tree: default tree, editing operations, the "CF_STR_NODE" form, paste rules and the
// output line choices.
#include <gtest/gtest.h>

#include "core/DeviceProfile.h"
#include "platform/Text.h"
#include "scripts/StrTree.h"

namespace tablo {
namespace {

// The control characters that frame the serialised form. Leaf uses kBel to quote the command and
// the text, kDc1 to open the child list and kDle to close each element.
const std::string kBel = "\x07", kDc1 = "\x11", kDle = "\x10";

// Only the listed slots get a board, each of length 12 and named with the converted prefix plus
// its slot number. With {0, 2} the default tree gets two board nodes per event, with codes 0 and
// 2.
DeviceProfile ProfileWithBoards(std::initializer_list<int> slots) {
    DeviceProfile p;
    for (int s : slots) {
        p.Boards[static_cast<size_t>(s)].Length = 12;
        p.Boards[static_cast<size_t>(s)].Name = Cp("Табло ") + std::to_string(s);
    }
    return p;
}

// Appends a text leaf with pause 50, code 5 and strs 18. AddText takes its numbers in the order
// pause, code, strs, as the clipboard test shows: 562, 4, 33 come out as Pause 562, Code 4, Strs
// 33.
TStrNode* Text(TStrNode& parent, const std::string& text) { return AddText(parent, text, 50, 5, 18); }

// A serialised leaf element worked out by hand from the format.
std::string Leaf(int type, const std::string& cmd, int code, int strs, int speed, int pause, const std::string& text,
                 const std::string& children = "") {
    // Field order is type, the quoted command, " - " and the code, then strs, speed, pause, the
    // quoted text, a space, kDc1, the children and kDle. A leaf therefore still ends with the
    // empty kDc1 kDle pair.
    return "Type: " + std::to_string(type) + ", CMD: " + kBel + cmd + kBel + " - " + std::to_string(code) +
           ", Strs: " + std::to_string(strs) + ", Speed: " + std::to_string(speed) +
           ", Pause: " + std::to_string(pause) + ", Text: " + kBel + text + kBel + " " + kDc1 + children + kDle;
}

class StrTreeTest : public ::testing::Test {
protected:
    // Reset builds the default tree before every test. Each test can therefore address events 0 to
    // 2 and the boards in slots 0 and 2 without further setup.
    StrTreeTest() : profile(ProfileWithBoards({0, 2})), tree(profile) { tree.Reset(); }
    // The tests only pass slots 0 and 2, which the profile fills, so the dereferenced pointer is
    // never null here.
    TStrNode& Board(int event, int slot) { return *tree.Board(event, slot); }
    DeviceProfile profile;
    TStrTree tree;
};

TEST_F(StrTreeTest, DefaultTreeHasThreeEventsWithTheProfilesBoards) {
    const TStrNode& root = tree.Root();
    EXPECT_EQ(root.Command, Cp("Название остановки"));
    EXPECT_EQ(root.Text, "/f000/c0");
    EXPECT_EQ(root.Pause, 256);
    EXPECT_EQ(root.Code, 16);
    EXPECT_EQ(root.Speed, 2);
    EXPECT_EQ(root.Strs, 18);
    EXPECT_TRUE(root.Expanded);
    ASSERT_EQ(root.Count(), 3);
    const char* names[] = {"Отправка к остановке", "Приближение к остановке", "Остановка"};
    for (int e = 0; e < 3; ++e) {
        const TStrNode& ev = *root.Child(e);
        EXPECT_TRUE(ev.IsEvent());
        EXPECT_EQ(ev.Text, "/C0/F000" + Cp(names[e]));
        EXPECT_EQ(ev.Pause, e);
        EXPECT_EQ(ev.Strs, 17);
        ASSERT_EQ(ev.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            const TStrNode& b = *ev.Child(i);
            EXPECT_TRUE(b.IsBoard());
            // The boards follow the profile's slots in order, so child 0 has code 0 and child 1
            // has code 2.
            EXPECT_EQ(b.Code, i * 2);
            EXPECT_EQ(b.Text, "/F000" + Cp("Табло ") + std::to_string(i * 2));
            EXPECT_EQ(b.Speed, 2);
            EXPECT_EQ(b.Pause, 65280);
            EXPECT_EQ(b.Strs, 18);
        }
    }

    // The flag takes effect through the following Reset, which replaces the three events with a
    // single one carrying the same two boards.
    tree.AdditionalScript = true;
    tree.Reset();
    ASSERT_EQ(tree.EventCount(), 1);
    EXPECT_EQ(tree.Event(0)->Text, "/C0/F000" + Cp("Дополнительный сценарий"));
    EXPECT_EQ(tree.Event(0)->Pause, 0);
    EXPECT_EQ(tree.Event(0)->Count(), 2);
}

TEST_F(StrTreeTest, AddElementOnATextInsertsRightAfterItAndSelectsIt) {
    TStrNode& board = Board(0, 0);
    TStrNode* a = Text(board, "A");
    Text(board, "C");
    // Collapsed first, so the later check proves that AddElement expands the parent again.
    board.Expanded = false;
    int selections = 0;
    tree.OnSelect = [&](TStrNode*) { ++selections; };
    TStrNode* b = a->AddElement(Cp("Мгновенно:"), "B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(board.Child(1), b);
    EXPECT_EQ(board.Child(2)->Text, "C");
    EXPECT_EQ(b->Type, 0);
    EXPECT_EQ(b->Pause, 0);
    EXPECT_TRUE(board.Expanded);
    EXPECT_EQ(tree.Selected(), b);
    EXPECT_EQ(selections, 1);

    // On a board, as opposed to on a text, the new element is appended after the existing
    // children, at index 3.
    TStrNode* block = board.AddElement(BlockCommand(), "");
    EXPECT_EQ(board.Child(3), block);
    // Events go below the root only.
    EXPECT_EQ(board.AddElement(EventCommand(), "x"), nullptr);
    EXPECT_NE(tree.Root().AddElement(EventCommand(), "x"), nullptr);
}

// Delete returns the node that becomes selected, so each step checks both the return value and the
// tree's selection.
TEST_F(StrTreeTest, DeleteSelectsTheRightNeighbour) {
    TStrNode& board = Board(1, 2);
    Text(board, "A");
    Text(board, "B");
    Text(board, "C");
    // The middle one: the element now at its index.
    EXPECT_EQ(board.Child(1)->Delete()->Text, "C");
    EXPECT_EQ(board.SelectedChild, 1);
    // The last one: the new last child.
    EXPECT_EQ(board.Child(1)->Delete()->Text, "A");
    EXPECT_EQ(tree.Selected()->Text, "A");
    // The only child: the board itself.
    EXPECT_EQ(board.Child(0)->Delete(), &board);
    EXPECT_EQ(board.Count(), 0);
    EXPECT_EQ(tree.Selected(), &board);
    // The root stays, with its events gone and its text "----".
    EXPECT_EQ(tree.Root().Delete(), &tree.Root());
    EXPECT_EQ(tree.Root().Count(), 0);
    EXPECT_EQ(tree.Root().Text, "----");
    EXPECT_EQ(tree.Selected(), &tree.Root());
}

// The first argument is the target and the second the node that moves. Every refused move must
// leave the serialised tree exactly as in `before`.
TEST_F(StrTreeTest, MovesRefuseOwnSubtreeTextsBelowTheRootAndEventsBelowOthers) {
    TStrNode& board0 = Board(0, 0);
    TStrNode& board2 = Board(0, 2);
    TStrNode* block = board0.AddElement(BlockCommand(), "");
    TStrNode* inner = Text(*block, "in");
    TStrNode* a = Text(board0, "A");
    TStrNode* ev0 = tree.Event(0);
    TStrNode* ev2 = tree.Event(2);
    const std::string before = tree.Root().Serialize();

    EXPECT_FALSE(TStrNode::MoveInto(*inner, *block));  // into its own child
    EXPECT_FALSE(TStrNode::MoveBefore(*inner, *block));
    EXPECT_FALSE(TStrNode::MoveInto(*block, *block));
    EXPECT_FALSE(TStrNode::MoveAfter(*ev0, *a));         // a text after an event: below the root
    EXPECT_FALSE(TStrNode::MoveAfter(tree.Root(), *a));  // into the root
    EXPECT_FALSE(TStrNode::MoveBefore(tree.Root(), *block));
    EXPECT_FALSE(TStrNode::MoveInto(board2, *ev2));  // an event below a board
    EXPECT_FALSE(TStrNode::MoveBefore(*a, *ev2));
    EXPECT_FALSE(TStrNode::MoveInto(*a, *inner));  // a text takes no children
    EXPECT_EQ(tree.Root().Serialize(), before);

    // A moves before the block to index 0, then back after it to index 1.
    EXPECT_TRUE(TStrNode::MoveBefore(*block, *a));
    EXPECT_EQ(board0.Child(0), a);
    EXPECT_TRUE(TStrNode::MoveAfter(*block, *a));
    EXPECT_EQ(board0.Child(1), a);
    // MoveInto takes inner out of the block and makes it the first child of board2, leaving the
    // block empty.
    EXPECT_TRUE(TStrNode::MoveInto(board2, *inner));
    EXPECT_EQ(board2.Child(0), inner);
    EXPECT_EQ(block->Count(), 0);
    // Event 0 goes after event 2, giving the order 1, 2, 0, so position 2 now holds ev0.
    EXPECT_TRUE(TStrNode::MoveAfter(*ev2, *ev0));  // events among events
    EXPECT_EQ(tree.Event(2), ev0);
    // A move after the root appends to its children, giving the order 1, 0, 2. The moved node also
    // becomes the selection.
    EXPECT_TRUE(TStrNode::MoveAfter(tree.Root(), *ev2));  // after the root: into it, at the end
    EXPECT_EQ(tree.Event(2), ev2);
    EXPECT_EQ(tree.Selected(), ev2);
}

TEST_F(StrTreeTest, SerialisedFormMatchesTheClipboardLayout) {
    TStrNode& board = Board(0, 0);
    // Speed is set separately because AddText takes none. The text holds commas, a doubled slash
    // and a font code, to show that the serialised form copies text without changing it.
    TStrNode* t = AddText(board, "a, b//c /F001x", 562, 4, 33);
    t->Speed = 3;
    const std::string textForm = Leaf(1, Cp("Мгновенно:"), 4, 33, 3, 562, "a, b//c /F001x");
    EXPECT_EQ(t->Serialize(), textForm);
    // The board's own form wraps the text's form as its only child: type 0, code 0 from slot 0,
    // and the board defaults strs 18, speed 2, pause 65280.
    EXPECT_EQ(board.Serialize(), Leaf(0, Cp("Табло:"), 0, 18, 2, 65280, "/F000" + Cp("Табло 0"), textForm));

    std::string problem;
    // On failure ParseSerializedNode returns null and leaves the reason in problem, which the
    // assertion prints.
    auto back = ParseSerializedNode(board.Serialize(), &problem);
    ASSERT_NE(back, nullptr) << problem;
    EXPECT_EQ(back->Serialize(), board.Serialize());
    EXPECT_EQ(back->Child(0)->Text, "a, b//c /F001x");
}

// Each case starts from a fresh tree. Board 0 holds a text "A" and then a block with text "K?"
// containing a text "k". Events and the stop root are refused on every target tried. A board's
// children are merged without the board itself. A paste on a text lands right after it in its
// parent.
TEST_F(StrTreeTest, PasteRules) {
    const std::string text = Leaf(1, Cp("Мгновенно:"), 4, 18, 2, 50, "T");
    const std::string board = Leaf(0, Cp("Табло:"), 2, 18, 2, 65280, "B",
                                   Leaf(1, "x:", 5, 18, 2, 0, "B1") + Leaf(1, "x:", 5, 18, 2, 0, "B2"));
    const std::string block = Leaf(0, Cp("Программный блок:"), 16, 18, 2, 256, "", Leaf(1, "x:", 5, 18, 2, 0, "K"));
    const std::string event = Leaf(0, Cp("Событие:"), 0, 17, 0, 1, "E");
    const std::string stop = Leaf(0, Cp("Название остановки"), 16, 18, 2, 256, "", event);
    const std::string other = Leaf(0, Cp("Другое:"), 0, 0, 0, 0, "O");

    enum Target { Root, Event, Board0, TextA, Block };
    struct Case {
        const char* name;
        std::string data;
        Target target;
        TPasteResult result;
        // Texts are joined with single spaces. The pasted block has an empty text, so "block on
        // text" reads "A  K?" with two spaces.
        const char* place;  // the texts of the receiver after the paste
    };
    const std::vector<Case> cases = {
        {"text on root", text, Root, TPasteResult::Refused, ""},
        {"text on event", text, Event, TPasteResult::Refused, ""},
        {"text on board", text, Board0, TPasteResult::Pasted, "A K? T"},
        {"text on text", text, TextA, TPasteResult::Pasted, "A T K?"},
        {"event anywhere", event, Board0, TPasteResult::Refused, ""},
        {"board on board merges", board, Board0, TPasteResult::Pasted, "A K? B1 B2"},
        {"board on text goes after it", board, TextA, TPasteResult::Pasted, "A B1 B2 K?"},
        {"board on block merges", board, Block, TPasteResult::Pasted, "k B1 B2"},
        {"board on event", board, Event, TPasteResult::Refused, ""},
        {"board on root", board, Root, TPasteResult::Refused, ""},
        {"stop root on board", stop, Board0, TPasteResult::Refused, ""},
        {"stop root on root", stop, Root, TPasteResult::Refused, ""},
        {"stop root on event", stop, Event, TPasteResult::Refused, ""},
        {"block on event", block, Event, TPasteResult::Refused, ""},
        {"block on text", block, TextA, TPasteResult::Pasted, "A  K?"},
        {"other block on root", other, Root, TPasteResult::Pasted, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree per case keeps earlier pastes from affecting later ones; only the profile is
        // shared.
        TStrTree t(profile);
        t.Reset();
        TStrNode& b0 = *t.Board(0, 0);
        // Collapsed so that the Expanded check at the end proves the paste opened the receiver.
        b0.Expanded = false;
        TStrNode* a = Text(b0, "A");
        TStrNode* blk = b0.AddElement(BlockCommand(), "K?");
        Text(*blk, "k");
        TStrNode* target = nullptr;
        switch (c.target) {
            case Root: target = &t.Root(); break;
            case Event: target = t.Event(0); break;
            case Board0: target = &b0; break;
            case TextA: target = a; break;
            case Block: target = blk; break;
        }
        const std::string before = t.Root().Serialize();
        EXPECT_EQ(target->Paste(c.data), c.result);
        // Any result other than Pasted must leave the whole tree byte-for-byte as before.
        if (c.result != TPasteResult::Pasted) {
            EXPECT_EQ(t.Root().Serialize(), before);
            continue;
        }
        // A paste on the root appends the pasted element after the three events, as a fourth
        // child.
        if (c.target == Root) {
            ASSERT_EQ(t.Root().Count(), 4);
            EXPECT_EQ(t.Root().Child(3)->Text, "O");
            continue;
        }
        // A paste on a text inserts into the text's parent, so its children are read from b0.
        TStrNode& receiver = c.target == TextA ? b0 : *target;
        std::string texts;
        for (int i = 0; i < receiver.Count(); ++i) texts += (i ? " " : "") + receiver.Child(i)->Text;
        EXPECT_EQ(texts, c.place);
        EXPECT_TRUE(receiver.Expanded);
        // The receiver keeps its own fields when a board is merged into it.
        if (c.target == Board0) {
            // The pasted board has code 2, yet board 0 keeps code 0.
            EXPECT_EQ(b0.Code, 0);
        }
    }
}

// Each bad input must give Invalid and change nothing. The nesting limit is 64 levels: a leaf
// wrapped in 64 blocks is refused, one wrapped in 63 is accepted.
TEST_F(StrTreeTest, InvalidPasteDataChangesNothing) {
    const std::string good = Leaf(1, "x:", 5, 18, 2, 0, "T");
    std::string deep = Leaf(1, "x:", 5, 18, 2, 0, "deepest");
    // Each pass wraps the previous string in one more block, so 64 passes over the leaf give 65
    // levels.
    for (int i = 0; i < 64; ++i) deep = Leaf(0, Cp("Программный блок:"), 16, 18, 2, 256, "", deep);
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"leftover", good + "x"},
        {"two elements", good + good},
        {"number not a number", Leaf(1, "x:", 5, 18, 2, 0, "T").replace(good.find("Pause: 0"), 8, "Pause: 1a")},
        {"pause out of range", Leaf(1, "x:", 5, 18, 2, 70000, "T")},
        {"unknown type", Leaf(3, "x:", 5, 18, 2, 0, "T")},
        {"cut short", good.substr(0, good.size() - 1)},
        {"unbalanced", Leaf(0, Cp("Программный блок:"), 16, 18, 2, 256, "", good).substr(0, 90)},
        {"text with children", Leaf(1, "x:", 5, 18, 2, 0, "T", good)},
        {"event inside a block", Leaf(0, Cp("Другое:"), 0, 0, 0, 0, "", Leaf(0, Cp("Событие:"), 0, 17, 0, 1, "E"))},
        {"65 levels", deep},
        {"empty", ""},
    };
    TStrNode& board = Board(0, 0);
    const std::string before = tree.Root().Serialize();
    for (const auto& [name, data] : bad) {
        SCOPED_TRACE(name);
        EXPECT_EQ(board.Paste(data), TPasteResult::Invalid);
        EXPECT_EQ(tree.Root().Serialize(), before);
    }
    // 64 levels are still accepted.
    std::string deep64 = Leaf(1, "x:", 5, 18, 2, 0, "deepest");
    for (int i = 0; i < 63; ++i) deep64 = Leaf(0, Cp("Программный блок:"), 16, 18, 2, 256, "", deep64);
    EXPECT_EQ(board.Paste(deep64), TPasteResult::Pasted);
}

// Pasting a board from event 0 onto the slot-2 board of event 1 adds its two texts. The receiver
// keeps code 2, and the first pasted child becomes the selection.
TEST_F(StrTreeTest, CopyOfABoardPastedOnAnotherBoardMergesAndKeepsTheSlot) {
    TStrNode& from = Board(0, 0);
    Text(from, "one");
    Text(from, "two");
    TStrNode& to = Board(1, 2);
    ASSERT_EQ(to.Paste(from.Serialize()), TPasteResult::Pasted);
    ASSERT_EQ(to.Count(), 2);
    EXPECT_EQ(to.Child(1)->Text, "two");
    EXPECT_EQ(to.Code, 2);
    EXPECT_EQ(tree.Selected(), to.Child(0));
}

TEST(StrsChoices, HeightsTwoAndFour) {
    EXPECT_EQ(StrsChoiceCaptions(2),
              (std::vector<std::string>{Cp("В строку №1"), Cp("В строку №2"), Cp("В строки №1 и №2")}));
    const std::vector<int> strs2 = {0x11, 0x21, 0x12};
    const std::vector<std::string> captions4 = {"В строку 1",   "В строку 2",   "В строку 3",   "В строку 4",
                                                "В строки 1-2", "В строки 2-3", "В строки 3-4", "В строки 1-3",
                                                "В строки 2-4", "В строки 1-4"};
    const std::vector<int> strs4 = {0x11, 0x21, 0x31, 0x41, 0x12, 0x22, 0x32, 0x13, 0x23, 0x14};
    ASSERT_EQ(StrsChoiceCount(2), 3);
    ASSERT_EQ(StrsChoiceCount(4), 10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(StrsOfChoice(2, i), strs2[static_cast<size_t>(i)]);
        EXPECT_EQ(ChoiceOfStrs(2, strs2[static_cast<size_t>(i)]), i);
    }
    const auto caps4 = StrsChoiceCaptions(4);
    ASSERT_EQ(caps4.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(caps4[static_cast<size_t>(i)], Cp(captions4[static_cast<size_t>(i)]));
        EXPECT_EQ(StrsOfChoice(4, i), strs4[static_cast<size_t>(i)]);
        EXPECT_EQ(ChoiceOfStrs(4, strs4[static_cast<size_t>(i)]), i);
    }
    // ChoiceOfStrs answers -1 for a value that is not among the choices, and StrsOfChoice answers
    // 0 for an index past the last choice. A two-line board has only indices 0 to 2.
    EXPECT_EQ(ChoiceOfStrs(2, 0x32), -1);  // lines 3 and 4 on a two-line board
    EXPECT_EQ(ChoiceOfStrs(4, 0), -1);
    EXPECT_EQ(StrsOfChoice(2, 3), 0);
    EXPECT_EQ(StrsChoiceCaptions(1), std::vector<std::string>{Cp("Строка №1")});
    EXPECT_EQ(AllLinesStrs(4), 20);
}

TEST(Effects, CodeFromCommand) {
    EXPECT_EQ(EffectCodeOfCommand(Cp("Мгновенно:")), 4);
    EXPECT_EQ(EffectCodeOfCommand(Cp("Бегущая строка с остановкой:")), 51);
    EXPECT_EQ(EffectCodeOfCommand(Cp("Снять фиксацию:")), 39);
    EXPECT_EQ(EffectCodeOfCommand(Cp("Мгновенно")), 5);  // the last character is the ":"
    // Any command not in the table, the empty one included, falls back to code 5.
    EXPECT_EQ(EffectCodeOfCommand(Cp("Неизвестно:")), 5);
    EXPECT_EQ(EffectCodeOfCommand(""), 5);
    EXPECT_EQ(EffectCommand(9), Cp("Выезд снизу:"));
}

}  // namespace
}  // namespace tablo
