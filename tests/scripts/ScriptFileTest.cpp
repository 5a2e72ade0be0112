// TabloScripts documents: the writer's layout, reading with font remapping, the board counter, the
// effect code from the command, refused documents and damaged elements.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/DeviceProfile.h"
#include "fonts/FontsLib.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "scripts/ScriptFile.h"
#include "scripts/StrTree.h"

namespace tablo {
namespace {

// Checks how script documents are written and read: the writer's exact layout and file encoding,
// round trips, stored font numbers remapped to library fonts by name, the board slot counter, the
// effect code taken from the command, refused documents and dropped elements. Doc, Font, Event,
// Board and TextEl build a document by nesting element strings. Load sends it to LoadScriptText
// after emptying the collecting reporter, so Messages holds only that load's reports. The fixture
// library has four fonts, all 8 by 8 in size, named 8x8, 8x16, 6x8 and 12x16. Their library
// numbers are 0 to 3 in that order, which is what the remapping expectations count on.
void AddNamedFont(TFontsLib& lib, const char* name) {
    TMyFont f(8, 8);
    f.SetName(Cp(name));
    lib.AddFont(std::move(f));
}

// A document with the given fonts and the elements below its stop root (UTF-8 literals).
std::string Doc(const std::string& fonts, const std::string& body) {
    // The stop root has Text "R", and tests check that value on the loaded root. The whole
    // document goes through Cp, like the expected texts in the writer test.
    return Cp("<TabloScripts><FontsList>" + fonts +
              "</FontsList><Script><Element Type=\"Block\" Command=\"Название остановки\" Text=\"R\">" + body +
              "</Element></Script></TabloScripts>");
}
std::string Font(const char* name, int number) {
    return "<Font Name=\"" + std::string(name) + "\" Number=\"" + std::to_string(number) + "\"/>";
}
// The extra attributes go after the fixed ones, so a test can add Event="" or another value.
std::string Event(const std::string& body, const std::string& attrs = "") {
    return "<Element Type=\"Block\" Command=\"Событие:\" Text=\"E\" Strs=\"17\" " + attrs + ">" + body + "</Element>";
}
// Height="2" is what the reader puts into the board's Speed.
std::string Board(const std::string& attrs, const std::string& body = "") {
    return "<Element Type=\"Block\" Command=\"Табло:\" Text=\"B\" Strs=\"18\" Width=\"7\" Height=\"2\" " + attrs + ">" +
           body + "</Element>";
}
// An attrs argument replaces only the default Command. Type="Text", Strs, Speed and Pause are
// always written.
std::string TextEl(const std::string& text, const std::string& attrs = "Command=\"Мгновенно:\"") {
    return "<Element Type=\"Text\" " + attrs + " Text=\"" + text + "\" Strs=\"18\" Speed=\"2\" Pause=\"50\"/>";
}

class ScriptFileTest : public ::testing::Test {
protected:
    // Slot 0 gets its length and name after the tree is built. The writer test shows that name as
    // the board's text.
    ScriptFileTest() : tree(profile) {
        for (const char* n : {"8x8", "8x16", "6x8", "12x16"}) AddNamedFont(fonts, n);
        profile.Boards[0].Length = 12;
        profile.Boards[0].Name = Cp("Лоб");
    }
    // The clear flag goes through unchanged. Passing false appends the loaded events to the
    // existing tree.
    TScriptLoad Load(const std::string& text, bool clear = true) {
        reporter.entries.clear();
        return LoadScriptText(tree, text, clear, fonts, reporter);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& e : reporter.entries) out.push_back(e.text);
        return out;
    }
    DeviceProfile profile;
    TFontsLib fonts;
    TStrTree tree;
    TCollectingReporter reporter;
};

// With AdditionalScript set, Reset builds a single event whose text is the additional-script
// title. The expected text shows several things: there is no XML declaration and each level adds
// one tab. Each element kind has its own attributes: a block's Pause goes out as Reapeats, a
// board's Speed as Height, and an effect node gets no Speed or Pause. The ampersand is escaped as
// &amp;.
TEST_F(ScriptFileTest, WriterLayoutHasNoDeclarationAndTheAttributeOrderOfEachKind) {
    TFontsLib two;
    AddNamedFont(two, "8x8");
    AddNamedFont(two, "8x16");
    tree.AdditionalScript = true;
    tree.Reset();
    TStrNode& board = *tree.Board(0, 0);
    board.Speed = 2;
    TStrNode* t = AddText(board, "/F001A&B", 562, 4, 33);
    t->Speed = 3;
    TStrNode* block = board.AddElement(BlockCommand(), "");
    block->Pause = 512;
    block->Strs = 18;
    TStrNode* eff = block->AddElement(Cp("Скроллинг:"), "x");
    eff->Type = kNodeEffect;
    eff->Strs = 17;

    const std::string expected = Cp(
        "<TabloScripts>\n"
        "\t<FontsList>\n"
        "\t\t<Font Name=\"8x8\" Number=\"0\" />\n"
        "\t\t<Font Name=\"8x16\" Number=\"1\" />\n"
        "\t</FontsList>\n"
        "\t<Script>\n"
        "\t\t<Element Type=\"Block\" Command=\"Название остановки\" Text=\"/f000/c0\" Strs=\"18\" Reapeats=\"256\">\n"
        "\t\t\t<Element Type=\"Block\" Command=\"Событие:\" Text=\"/C0/F000Дополнительный сценарий\" Strs=\"17\" Event=\"0\">\n"
        "\t\t\t\t<Element Type=\"Block\" Command=\"Табло:\" Text=\"/F000Лоб\" Strs=\"18\" Width=\"0\" Height=\"2\" Tablo=\"0\">\n"
        "\t\t\t\t\t<Element Type=\"Text\" Command=\"Мгновенно:\" Text=\"/F001A&amp;B\" Strs=\"33\" Effect=\"4\" Speed=\"3\" Pause=\"562\" />\n"
        "\t\t\t\t\t<Element Type=\"Block\" Command=\"Программный блок:\" Text=\"\" Strs=\"18\" Reapeats=\"512\">\n"
        "\t\t\t\t\t\t<Element Type=\"Effect\" Command=\"Скроллинг:\" Text=\"x\" Strs=\"17\" />\n"
        "\t\t\t\t\t</Element>\n"
        "\t\t\t\t</Element>\n"
        "\t\t\t</Element>\n"
        "\t\t</Element>\n"
        "\t</Script>\n"
        "</TabloScripts>");
    // ScriptText returns the same form as Cp. SaveScript returns that same text but writes the
    // file in UTF-8, hence the Cp1251ToUtf8 comparison.
    EXPECT_EQ(ScriptText(tree, two), expected);

    test::TempDir dir;
    const auto file = dir / "Сценарий.prg";
    EXPECT_EQ(SaveScript(tree, two, file), expected);
    EXPECT_EQ(test::ReadFile(file), Cp1251ToUtf8(expected));  // the file holds UTF-8
}

TEST_F(ScriptFileTest, RoundTripKeepsTheTreeAndRepeatCounts) {
    tree.Reset();
    TStrNode& board = *tree.Board(2, 0);
    AddText(board, Cp("/F003Привет/C1 мир"), 306, 9, 33)->Speed = 0;
    TStrNode* block = board.AddElement(BlockCommand(), Cp("блок"));
    // A block's repeat count is kept in Pause: 3 * 256 = 768 is written as Reapeats and read back
    // as 768.
    block->Pause = 3 * 256;
    block->Code = 16;
    block->Speed = 2;
    block->Strs = 20;
    AddText(*block, "/#005/T00", kPauseStays, 40, 18);
    const std::string text = ScriptText(tree, fonts);

    TStrTree back(profile);
    ASSERT_TRUE(LoadScriptText(back, text, true, fonts, reporter));
    EXPECT_TRUE(reporter.entries.empty());
    // No font was missing, so a fresh load does not count as a change.
    EXPECT_FALSE(back.Modified);
    EXPECT_EQ(back.Root().Serialize(), tree.Root().Serialize());
    EXPECT_EQ(back.Board(2, 0)->Child(1)->Pause, 768);

    test::TempDir dir;
    SaveScript(tree, fonts, dir / "a.prg");
    TStrTree fromFile(profile);
    ASSERT_TRUE(LoadScriptFile(fromFile, dir / "a.prg", true, fonts, reporter));
    EXPECT_EQ(fromFile.Root().Serialize(), tree.Root().Serialize());
}

// The first block has no Reapeats and the second has an empty one; both give 0. The lower-case
// "block" is still read as a block. Every program block gets Code 16 and Speed 2 whatever the
// document holds.
TEST_F(ScriptFileTest, RepeatsAndEventNumbersDefaultToZero) {
    ASSERT_TRUE(Load(
        Doc(Font("8x8", 0),
            Event(Board("Tablo=\"0\"", "<Element Type=\"Block\" Command=\"Программный блок:\" Text=\"\" Strs=\"18\"/>"
                                       "<Element Type=\"Block\" Command=\"Программный блок:\" Reapeats=\"\"/>"
                                       "<Element Type=\"block\" Command=\"Программный блок:\" Reapeats=\"1024\"/>"),
                  "Event=\"\""))));
    const TStrNode& ev = *tree.Event(0);
    EXPECT_EQ(ev.Pause, 0);
    const TStrNode& b = *ev.Child(0);
    ASSERT_EQ(b.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.Child(i)->Type, 0);
        EXPECT_EQ(b.Child(i)->Code, 16);
        EXPECT_EQ(b.Child(i)->Speed, 2);
    }
    EXPECT_EQ(b.Child(0)->Pause, 0);
    EXPECT_EQ(b.Child(1)->Pause, 0);
    EXPECT_EQ(b.Child(2)->Pause, 1024);
    // The board's Pause is not read from the document. It comes out as kPauseStays.
    EXPECT_EQ(b.Pause, kPauseStays);
    EXPECT_EQ(tree.Root().Text, "R");
}

// The font number sits in the low six bits and bits 6 and 7 are carried over. For example, 193 =
// 128 + 64 + 1 becomes 128 + 64 + 3 = 195. So an entry numbered 70 could never be addressed.
TEST_F(ScriptFileTest, FontCodesAreRemappedByName) {
    // Stored font 1 is the library's "12x16" (3), stored 0 is "8x8" (0), stored 2 is missing; an entry
    // numbered 70 is beyond the selector's reach and ignored.
    const std::string fontsXml = Font("8x8", 0) + Font("12x16", 1) + Font("Нет такого", 2) + Font("8x16", 70);
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"/F001A", "/F003A"},
        {"/F193A", "/F195A"},                  // bits 6 and 7 stay
        {"/f001a/F065b", "/f003a/F067b"},      // the letter's case stays
        {"//F001", "//F001"},                  // the slash itself, then plain characters
        {"/E/F001", "/E/F001"},                // the Alt glyph of "/", then plain characters
        {"/F006x/#001/C1", "/F006x/#001/C1"},  // font 6 has no entry: unchanged
        {"/Fab1/F01", "/Fab1/F01"},            // not a number; cut off
        {"/F002x/F130y", "/F000x/F128y"},      // the missing font becomes font 0
    };
    std::string body;
    for (const auto& t : texts) body += TextEl(t.first);
    ASSERT_TRUE(Load(Doc(fontsXml, Event(Board("Tablo=\"0\"", body)))));
    const TStrNode& b = *tree.Board(0, 0);
    ASSERT_EQ(b.Count(), static_cast<int>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(b.Child(static_cast<int>(i))->Text, texts[i].second) << texts[i].first;
    // One message for the missing font, however often it is used.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Шрифт 'Нет такого' не подключен (Сценарий)"});
    EXPECT_EQ(reporter.entries[0].kind, TBoxKind::Error);
    // Rewriting a missing font to font 0 changes the script, so the tree is marked modified.
    EXPECT_TRUE(tree.Modified);

    // Without a missing font the loaded script counts as unmodified.
    ASSERT_TRUE(Load(Doc(fontsXml, Event(Board("", TextEl("/F001A"))))));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(tree.Modified);
}

// Slots 0, 2 and 5 are given lengths, and the expected counts show that the counter restarts at 0
// for each event. In the first event, boards without Tablo and the one with an empty Tablo take
// the next present slots: 0, 2, 5, then 8. An explicit 2 is kept and the next board follows it at
// 5. The 9 comes out as 8 and -1 as 0. The slot lands in the board's Code.
TEST_F(ScriptFileTest, BoardCounterTakesTheNextPresentSlot) {
    profile.Boards[2].Length = 10;
    profile.Boards[5].Length = 10;
    ASSERT_TRUE(Load(Doc(Font("8x8", 0), Event(Board("") + Board("") + Board("Tablo=\"\"") + Board("")) +
                                             Event(Board("Tablo=\"2\"") + Board("") + Board("Tablo=\"9\"")) +
                                             Event(Board("Tablo=\"-1\"") + Board("Tablo=\"5\"")))));
    const std::vector<std::vector<int>> slots = {{0, 2, 5, 8}, {2, 5, 8}, {0, 5}};
    ASSERT_EQ(tree.EventCount(), 3);
    for (int e = 0; e < 3; ++e) {
        const TStrNode& ev = *tree.Event(e);
        ASSERT_EQ(ev.Count(), static_cast<int>(slots[static_cast<size_t>(e)].size()));
        for (int i = 0; i < ev.Count(); ++i) {
            EXPECT_EQ(ev.Child(i)->Code, slots[static_cast<size_t>(e)][static_cast<size_t>(i)])
                << "event " << e << " board " << i;
            EXPECT_EQ(ev.Child(i)->Speed, 2);  // "Height"
        }
    }
}

// The Effect attribute is ignored. "Мгновенно:" gives 4 even though Effect is 5. An unknown
// command gives 5 even though Effect is 4. The last element has no Type and is read as a text.
TEST_F(ScriptFileTest, EffectComesFromTheCommand) {
    ASSERT_TRUE(Load(Doc(Font("8x8", 0), Event(Board("", TextEl("a", "Command=\"Мгновенно:\" Effect=\"5\"") +
                                                             TextEl("b", "Command=\"Нечто:\" Effect=\"4\"") +
                                                             TextEl("c", "Type=\"Effect\" Command=\"Шторка снизу:\"") +
                                                             "<Element Command=\"Скроллинг:\" Text=\"d\"/>")))));
    const TStrNode& b = *tree.Board(0, 0);
    ASSERT_EQ(b.Count(), 4);
    EXPECT_EQ(b.Child(0)->Code, 4);
    EXPECT_EQ(b.Child(1)->Code, 5);
    EXPECT_EQ(b.Child(2)->Code, 13);
    EXPECT_EQ(b.Child(2)->Type, kNodeText);  // an "Effect" element reads back as a text
    EXPECT_EQ(b.Child(3)->Code, 41);
    EXPECT_EQ(b.Child(3)->Type, kNodeText);
}

// "bLOCK" matches regardless of letter case. A Cyrillic word, a longer word and an empty Type all
// read as texts.
TEST_F(ScriptFileTest, BlockTypeInAnyLetterCaseOtherTypesAreTexts) {
    const std::string block =
        "<Element Type=\"bLOCK\" Command=\"Программный блок:\" Reapeats=\"3\">" + TextEl("a") + "</Element>";
    const std::string others = "<Element Type=\"Блок\" Command=\"Мгновенно:\" Text=\"b\"/>"
                               "<Element Type=\"Blocks\" Command=\"Мгновенно:\" Text=\"c\"/>"
                               "<Element Type=\"\" Command=\"Мгновенно:\" Text=\"d\"/>";
    ASSERT_TRUE(Load(Doc(Font("8x8", 0), Event(Board("", block + others)))));
    const TStrNode& b = *tree.Board(0, 0);
    ASSERT_EQ(b.Count(), 4);
    EXPECT_EQ(b.Child(0)->Type, kNodeBlock);
    // The block's Reapeats of 3 lands in Pause.
    EXPECT_EQ(b.Child(0)->Pause, 3);
    ASSERT_EQ(b.Child(0)->Count(), 1);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(b.Child(i)->Type, kNodeText) << i;
}

// Every refused document must give the same problem and the same single message, and must leave
// the tree's serialization as it was before the load.
TEST_F(ScriptFileTest, RefusedDocumentsLeaveTheTreeUnchanged) {
    const std::string good = Doc(Font("8x8", 0), Event(Board("")));
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + good},
        {"comment first", "<!-- x -->" + good},
        {"other root", Cp("<Scripts><FontsList>" + Font("8x8", 0) + "</FontsList></Scripts>")},
        {"no fonts list", Cp("<TabloScripts><Script><Element>" + Event("") + "</Element></Script></TabloScripts>")},
        {"empty fonts list", Doc("", Event(Board("")))},
        {"empty script", Cp("<TabloScripts><FontsList>" + Font("8x8", 0) + "</FontsList><Script/></TabloScripts>")},
        {"stop root without children", Doc(Font("8x8", 0), "")},
    };
    tree.Reset();
    const std::string before = tree.Root().Serialize();
    for (const auto& [name, text] : bad) {
        SCOPED_TRACE(name);
        const TScriptLoad r = Load(text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.problem, "Неверный формат файла (Сценарий)");
        EXPECT_EQ(Messages(), std::vector<std::string>{"Неверный формат файла (Сценарий)"});
        EXPECT_EQ(tree.Root().Serialize(), before);
    }
    // The older root name, in any letter case, and leading blanks are accepted.
    EXPECT_TRUE(Load("\r\n <busstop" + good.substr(13, good.size() - 13 - 15) + "</busstop>"));
    EXPECT_EQ(tree.EventCount(), 1);
}

TEST_F(ScriptFileTest, MissingOrUnparsableInputFailsWithoutAMessage) {
    tree.Reset();
    // An unfinished document fails without reporting anything.
    EXPECT_FALSE(Load("<TabloScripts><FontsList>"));
    EXPECT_FALSE(LoadScriptFile(tree, "/nonexistent/dir/x.prg", true, fonts, reporter));
    test::TempDir dir;
    // These bytes are not XML. The load fails, and the problem text names the file instead of a
    // message going to the reporter.
    test::WriteFile(dir / "bin.prg", std::string("\0\x01\xff<<", 5));
    const TScriptLoad r = LoadScriptFile(tree, dir / "bin.prg", true, fonts, reporter);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.problem.find("bin.prg"), std::string::npos);
    EXPECT_TRUE(reporter.entries.empty());
    // Each failed load left the reset tree's three events in place.
    EXPECT_EQ(tree.EventCount(), 3);

    // An empty text gives the default tree.
    tree.AdditionalScript = true;
    tree.Root().Clear();
    // The root was emptied first, yet an empty text still rebuilds the default tree. With
    // AdditionalScript set, that tree is one event holding one board.
    EXPECT_TRUE(Load(""));
    ASSERT_EQ(tree.EventCount(), 1);
    EXPECT_EQ(tree.Event(0)->Count(), 1);
}

// Three elements have attributes that fail: Pause "abc", Strs "x" and Strs 300. Each is dropped,
// and the dropped block takes its child "lost" with it. Only one warning is expected, and it names
// Pause, the first of them.
TEST_F(ScriptFileTest, ElementWithABadAttributeIsLeftOutAndReportedOnce) {
    const std::string body = Event(
        Board("Tablo=\"0\"",
              TextEl("ok1") + "<Element Type=\"Text\" Command=\"x:\" Text=\"bad\" Speed=\"2\" Pause=\"abc\"/>" +
                  "<Element Type=\"Block\" Command=\"Программный блок:\" Strs=\"x\">" + TextEl("lost") + "</Element>" +
                  "<Element Type=\"Text\" Command=\"x:\" Text=\"big\" Strs=\"300\"/>" + TextEl("ok2") +
                  // a stop root below the top is skipped without a word
                  "<Element Type=\"Block\" Command=\"Название остановки\">" + TextEl("skipped") + "</Element>"));
    ASSERT_TRUE(Load(Doc(Font("8x8", 0), body)));
    const TStrNode& b = *tree.Board(0, 0);
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.Child(0)->Text, "ok1");
    EXPECT_EQ(b.Child(1)->Text, "ok2");
    ASSERT_EQ(reporter.entries.size(), 1u);
    EXPECT_EQ(reporter.entries[0].kind, TBoxKind::Warning);
    EXPECT_NE(reporter.entries[0].text.find("Pause"), std::string::npos);
    EXPECT_TRUE(tree.Modified);
}

TEST_F(ScriptFileTest, LoadingWithoutClearingAppendsEvents) {
    tree.Reset();
    // Loading with clear set to false adds this event after the three from Reset, at index 3. The
    // root's text is still replaced by the document's "R".
    ASSERT_TRUE(Load(Doc(Font("8x8", 0), Event(Board(""))), false));
    ASSERT_EQ(tree.EventCount(), 4);
    EXPECT_EQ(tree.Event(3)->Text, "E");
    EXPECT_EQ(tree.Root().Text, "R");
}

TEST_F(ScriptFileTest, DeepNestingIsCutOff) {
    std::string open, close;
    // 5000 nested blocks is far beyond the expected depth of at most 64 levels below the root.
    for (int i = 0; i < 5000; ++i) {
        open += "<Element Type=\"Block\" Command=\"Программный блок:\">";
        close += "</Element>";
    }
    const std::string nested = open + TextEl("deep") + close;
    ASSERT_TRUE(Load(Doc(Font("8x8", 0), Event(Board("", nested)))));
    EXPECT_LE(tree.Root().Depth(), 64);
    // Cutting off the nesting is reported once and marks the tree modified.
    EXPECT_EQ(reporter.entries.size(), 1u);
    EXPECT_TRUE(tree.Modified);
}

}  // namespace
}  // namespace tablo
