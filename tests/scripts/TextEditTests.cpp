#include <gtest/gtest.h>

#include "fonts/FontsLib.h"
#include "platform/Text.h"
#include "scripts/TextEditModel.h"

using namespace tablo;

namespace {
TTextEditModel With(const std::string& text, int cursor) {
    TTextEditModel m;
    m.SetText(text);
    m.SetCursor(cursor);
    return m;
}
}  // namespace

TEST(TextEdit, Normalisation) {
    const std::vector<std::tuple<std::string, bool, std::string>> cases = {
        {"/F001/C0/F002/C1", false, ""},  // no visible element: nothing stays
        {"/F128AB", true, "/C0/F000AB"},  // one-line: the lower-line bit goes
        {"/F128AB", false, "/C0/F128AB"},
        {"/F000/C2A/C0/F000xy", false, "/C2/F000A/C0xy"},
        {"x/F000/C2A/C0/F000y", false, "/C0/F000x/C2A/C0y"},
        {"a/C1/C1b/Zc/F003", false, "/C0/F000a/C1bc"},  // repeated, ignored and trailing codes
        {"/c1/f002a", false, "/C1/F002a"},
    };
    for (const auto& [in, oneLine, out] : cases) EXPECT_EQ(NormalizeText(in, oneLine), out) << in;
}

TEST(TextEdit, TypingAndAltKeys) {
    TTextEditModel m;
    int changes = 0;
    m.OnChange = [&] { ++changes; };
    EXPECT_TRUE(m.TypeChar('a'));
    EXPECT_TRUE(m.TypeChar('/'));
    EXPECT_EQ(m.Text(), "/C0/F000a//");
    EXPECT_EQ(m.ElementCount(), 2);
    EXPECT_FALSE(m.TypeChar('\n'));
    EXPECT_FALSE(m.TypeChar(127));
    EXPECT_TRUE(m.TypeAlt('s'));
    EXPECT_TRUE(m.TypeAlt('/'));
    EXPECT_TRUE(m.TypeAlt('7'));
    EXPECT_FALSE(m.TypeAlt('!'));
    EXPECT_EQ(m.Text(), "/C0/F000a///ES/E//E7");
    EXPECT_EQ(m.Cursor(), 5);
    EXPECT_EQ(changes, 5);
}

TEST(TextEdit, InsertKeepsTheAttributesAround) {
    // "A" in green into the middle of a red text.
    TTextEditModel m = With("/C0/F000xy", 1);
    m.SetCurColor(2);
    m.TypeChar('A');
    EXPECT_EQ(m.Text(), "/C0/F000x/C2A/C0y");
    EXPECT_EQ(m.Cursor(), 2);
    EXPECT_EQ(m.CurColor(), 2);
    // Moving the cursor takes the attributes of the element before it.
    m.SetCursor(3);
    EXPECT_EQ(m.CurColor(), 0);
    // Overwrite mode replaces the element at the cursor when typing, never when pasting.
    m.SetCursor(0);
    m.ToggleInsertMode();
    m.TypeChar('z');
    EXPECT_EQ(m.Text(), "/C0/F000z/C2A/C0y");
    m.Paste("", "q");
    EXPECT_EQ(m.Text(), "/C0/F000zq/C2A/C0y");
}

TEST(TextEdit, DeleteKeepsTheAttributesOfWhatFollows) {
    TTextEditModel m = With("/C0/F000a/C1b/C2/F003c", 1);
    m.Delete();
    EXPECT_EQ(m.Text(), "/C0/F000a/C2/F003c");
    m.End();
    m.Backspace();
    EXPECT_EQ(m.Text(), "/C0/F000a");
    m.Backspace();
    m.Backspace();  // nothing left to delete
    EXPECT_EQ(m.Text(), "");
    m.SetText("/C0/F000a/C1bc/C2d");
    m.Select(1, 3);
    m.Delete();
    EXPECT_EQ(m.Text(), "/C0/F000a/C2d");
    EXPECT_EQ(m.Cursor(), 1);
}

TEST(TextEdit, ColourAndFontOnASelection) {
    TTextEditModel m = With("/C0/F000abc", 0);
    m.Select(1, 2);
    m.SetCurColor(1);
    EXPECT_EQ(m.Text(), "/C0/F000a/C1b/C0c");
    EXPECT_TRUE(m.Selected());
    // The font number changes; bits 6 and 7 of each code stay.
    m.SetText("/C0/F064ab/F000c");
    m.Select(0, 3);
    m.SetCurFont(3);
    EXPECT_EQ(m.Text(), "/C0/F067ab/F003c");
    m.SetVariableWidth(true);
    EXPECT_EQ(m.Text(), "/C0/F067abc");
    // Without a selection only the attribute for the next insertion changes.
    m.SetCursor(1);
    m.SetCurColor(2);
    EXPECT_EQ(m.Text(), "/C0/F067abc");
    EXPECT_EQ(m.CurColor(), 2);
}

TEST(TextEdit, LineBitsAndFontParams) {
    TTextEditModel m = With("/C0/F000ab", 2);
    std::vector<int> params;
    m.OnFontParamsChange = [&](uint8_t p) { params.push_back(p); };
    EXPECT_EQ(m.FontParams(), 0);  // one-line control
    m.SetYSize(2);
    EXPECT_EQ(m.FontParams(), 1);
    m.Select(0, 2);
    m.SetSecondLine(true);
    EXPECT_EQ(m.Text(), "/C0/F128ab");
    EXPECT_EQ(m.FontParams(), 3);
    // Back to one line: the lower-line bit is cleared everywhere.
    m.SetYSize(1);
    EXPECT_EQ(m.Text(), "/C0/F000ab");
    EXPECT_EQ(params, (std::vector<int>{1, 3, 0}));
}

TEST(TextEdit, Clipboard) {
    TTextEditModel m = With("/C0/F000a/C1bc", 0);
    EXPECT_EQ(m.CopyBoardText(), "");
    m.Select(1, 3);
    EXPECT_EQ(m.CopyBoardText(), "/C1/F000bc");
    EXPECT_EQ(m.CopyPlainText(), "bc");
    TTextEditModel n = With("/C0/F000xy", 0);
    n.Paste(m.CopyBoardText(), m.CopyPlainText());
    EXPECT_EQ(n.Text(), "/C1/F000bc/C0xy");
    // Plain text is escaped; control characters become spaces, also in board text from outside.
    n.SetText("");
    n.Paste("", "a/b\r\n");
    EXPECT_EQ(n.Text(), "/C0/F000a//b  ");
    n.Paste("x\ty", "");
    EXPECT_EQ(n.Text(), "/C0/F000a//b  x y");
}

TEST(TextEdit, NumberEntry) {
    TTextEditModel m;
    m.SetNumberEntry(true);
    EXPECT_FALSE(m.TypeChar('A'));
    EXPECT_TRUE(m.TypeChar('1'));
    EXPECT_TRUE(m.TypeChar(' '));
    EXPECT_FALSE(m.TypeChar(0xC1));  // a letter only from position 3 on
    EXPECT_TRUE(m.TypeChar('2'));
    EXPECT_FALSE(m.TypeChar('3'));  // position 3: no digits
    EXPECT_TRUE(m.TypeChar(0xC1));
    EXPECT_FALSE(m.TypeChar(0xE1));  // lower case
    EXPECT_FALSE(m.InsertFragment("12"));
    m.SetCurFont(2);  // the font cannot change
    EXPECT_EQ(m.CurFont(), 0);
    EXPECT_EQ(m.Text(), "/C0/F0001 2\xC1");

    TTextEditModel one;
    one.SetCurSelector(1);
    one.SetNumberEntry(true);
    EXPECT_TRUE(one.TypeAlt('5'));
    EXPECT_TRUE(one.TypeChar('7'));
    EXPECT_FALSE(one.TypeChar(' '));
    EXPECT_FALSE(one.TypeAlt('A'));
    EXPECT_EQ(one.Text(), "/C0/F001/E57");
}

TEST(TextEdit, WidthsFromTheLibrary) {
    TFontsLib lib;
    TMyFont narrow(6, 8), tall(12, 16);
    narrow.AddChar(' ', false);
    tall.AddChar(' ', false);
    lib.AddFont(std::move(narrow));
    lib.AddFont(std::move(tall));
    TTextEditModel m(&lib);
    m.SetText("a/T00/F001b/T65/T99");
    EXPECT_EQ(m.ElementCount(), 5);
    EXPECT_EQ(m.ElementWidth(0), 6);
    EXPECT_EQ(m.ElementWidth(1), 12);  // "ЧЧ"
    EXPECT_EQ(m.ElementWidth(2), 12);
    EXPECT_EQ(m.ElementWidth(3), 12);  // a numbered glyph
    EXPECT_EQ(m.ElementWidth(4), 0);   // an unknown field shows nothing
    EXPECT_EQ(m.OffsetOf(3), 30);
    EXPECT_TRUE(m.FontFits(0));
    EXPECT_FALSE(m.FontFits(1));
    m.SetYSize(2);
    EXPECT_TRUE(m.FontFits(1));
    EXPECT_FALSE(m.FontFits(5));
    m.SetCursor(5);
    m.ScrollToCursor(20);
    EXPECT_EQ(m.FirstShown(), 3);
    m.Home();
    m.ScrollToCursor(20);
    EXPECT_EQ(m.FirstShown(), 0);
}

TEST(TextEdit, InsertGlyphFromThePicker) {
    TTextEditModel m;
    m.InsertGlyph(0, false, 5, 12);
    m.InsertGlyph('S', true, 0, 3);
    m.InsertGlyph('/', false, 0, 4);
    EXPECT_EQ(m.Text(), "/C0/F000/#012/ES//");
}
