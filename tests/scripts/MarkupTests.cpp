/*
 * Tests the board-text markup helpers: how codes that start with "/" are read and written, how
 * text is escaped, measured, padded, hyphenated and wrapped, and how each displayed element keeps
 * the font and colour codes before it. Inputs with Cyrillic letters go through Cp, and expected
 * lines are built the same way, so both sides compare in the same byte encoding.
 */
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "scripts/BoardText.h"

using namespace tablo;

namespace {
const std::string M = "\x95";  // the marker of a letter missing from Windows-1251
// Converts each literal with Cp so that the expected lines are in the same encoding as the
// converted input texts.
std::vector<std::string> L(std::initializer_list<const char*> utf8) {
    std::vector<std::string> v;
    for (auto s : utf8) v.push_back(Cp(s));
    return v;
}
}  // namespace

TEST(Markup, Scanner) {
    // Trace: "a" is plain, "//" is a slash, "/C1" is colour 1, and lower-case "/f255" is still
    // font 255. "/E/" is an alt pair with "/", "/#007" is number 7, "/t13" is field 13, "/Z" is
    // ignored and "q" is plain. "/F1" lacks its three digits, so it is Incomplete, with a length
    // of 3.
    const auto codes = ScanText("a///C1/f255/E//#007/t13/Zq/F1");
    std::vector<std::pair<TCodeKind, int>> got;
    for (auto& c : codes) got.push_back({c.kind, c.value});
    const std::vector<std::pair<TCodeKind, int>> want = {
        {TCodeKind::Plain, 'a'}, {TCodeKind::Slash, '/'},   {TCodeKind::Colour, 1}, {TCodeKind::Font, 255},
        {TCodeKind::Alt, '/'},   {TCodeKind::Number, 7},    {TCodeKind::Field, 13}, {TCodeKind::Ignored, 0},
        {TCodeKind::Plain, 'q'}, {TCodeKind::Incomplete, 0}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(codes.back().length, 3u);
    // A non-digit after "/F" makes the code invalid, but its length still covers all five
    // characters.
    EXPECT_FALSE(ScanCode("/Fx12", 0).valid);
    EXPECT_EQ(ScanCode("/Fx12", 0).length, 5u);
}

TEST(Markup, CodesAreWrittenWithTheirFixedDigits) {
    EXPECT_EQ(FontCode(0), "/F000");
    EXPECT_EQ(FontCode(7), "/F007");
    // A font number is written with three fixed digits, so 69 gives "/F069". The colour code keeps
    // one digit: 12 comes out as "/C2".
    EXPECT_EQ(FontCode(64 + 5), "/F069");
    EXPECT_EQ(FontCode(255), "/F255");
    EXPECT_EQ(NumberCode(7), "/#007");
    EXPECT_EQ(ColourCode(12), "/C2");
}

TEST(Markup, PlainOfText) {
    // Time and date fields become placeholder letters, and the field numbers 99, 64 and 65 give
    // nothing. A number code shows as "#", and the incomplete "/F0" at the end is dropped.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/T00:/T01", Cp("ЧЧ:ММ")}, {"/#012x", "#x"},     {"a//b/C1/F002c/Ed/Zq", "a/bcdq"},
        {"/t05/T06", Cp("ГГ+Т0")},  {"/T99/T64/T65", ""}, {"ab/F0", "ab"},
    };
    for (const auto& [text, plain] : cases) EXPECT_EQ(PlainOfText(text), plain) << text;
}

TEST(Markup, Escaping) {
    // A marker followed by a letter becomes "/E" plus that letter, and a plain "/" is doubled. A
    // marker at the very end has no letter after it and stays as it is.
    EXPECT_EQ(EscapeStopText(M + "Sa/b"), "/ESa//b");
    EXPECT_EQ(EscapeStopText(M + "/x"), "/E/x");  // the key "/" does not take the next character
    EXPECT_EQ(EscapeStopText("a" + M), "a" + M);
    // Tab, newline and control characters each become one blank. Unlike EscapeStopText, the marker
    // is left alone here.
    EXPECT_EQ(EscapePlainText("a/b\tc\n\x01"), "a//b c  ");
    EXPECT_EQ(EscapePlainText(M + "S"), M + "S");
}

TEST(Markup, DisplayLengthCountsAltPairsOnce) {
    // A marker and the character after it count as one displayed letter, so "\x95Sa" has length 2.
    EXPECT_EQ(DisplayLength(M + "Sa"), 2u);
    EXPECT_EQ(DisplayLength(M + "S" + M + "Da"), 3u);
    EXPECT_EQ(DisplayLength(""), 0u);
    EXPECT_EQ(DisplayLength("abc"), 3u);
}

TEST(Markup, PadText) {
    struct Case {
        const char* text;
        int width;
        bool centre;
        char fill;
        std::string want;
    };
    const Case cases[] = {
        {"ab", 5, true, ' ', "  ab "},
        {"abc", 6, true, '*', "**abc*"},
        {"abcdef", 4, true, ' ', "abcd"},
        {"ab", 4, false, '.', "ab.."},
        {"", 3, true, '-', "---"},
        {"abcd", 5, true, ' ', " abcd"},
        {"ab", 3, false, '\0', std::string("ab\0", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(PadText(c.text, c.width, c.centre, c.fill), c.want) << c.text;
}

TEST(Markup, Hyphenate) {
    struct Case {
        const char* word;
        int n;
        const char* front;
        size_t taken;
        bool good;
    };
    // front is the part before the break with its hyphen, and taken counts the letters it uses.
    // good is false when the cut is forced: "bcdfgae" with room 3 gives "bcd-".
    const Case cases[] = {
        {"abc", 1, "a-", 1, false},                                        // too little room
        {"ab", 5, "ab-", 2, true},                                         // shorter than the room
        {"bcdfgae", 3, "bcd-", 3, false},                                  // vowels only beyond the limit: hard cut
        {"молоко", 4, "моло-", 4, true},                                   // break after the vowel
        {"молоко", 3, "мо-", 2, true},    {"сестра", 4, "сес-", 3, true},  // two consonants: the first stays in front
        {"ab-cd", 4, "ab-", 3, true},                                      // after a sign, no hyphen added
    };
    for (const auto& c : cases) {
        const auto h = Hyphenate(StopTextToUnicode(Cp(c.word)), c.n);
        EXPECT_EQ(UnicodeToStopText(h.front), Cp(c.front)) << c.word << " " << c.n;
        EXPECT_EQ(h.taken, c.taken) << c.word << " " << c.n;
        EXPECT_EQ(h.good, c.good) << c.word << " " << c.n;
    }
}

TEST(Markup, WrapText) {
    struct Case {
        std::string text;
        int width;
        bool hyphenate;
        std::vector<std::string> lines;
        bool result;
    };
    const Case cases[] = {
        {Cp("Центральн"), 15, false, L({"Центральн"}), false},  // shorter than the width
        {"abc def", 2, true, {}, false},                        // width 2: nothing
        {"aaa bbb ccc", 8, false, {"aaa bbb", "ccc"}, true},    // last word on a line of its own
        {"aaa bbb ccc", 7, false, {"aaa bbb", "ccc"}, true},
        {"aaaa bbbbb cc", 9, false, {}, false},              // no hyphenation: the wrap stops
        {"aaa bbb ccc ", 12, false, {"aaa bbb ccc"}, true},  // text runs out after a blank
        {"aaa bb", 6, false, {"aaa bb"}, false},             // everything fits
        {Cp("Улица Красноармейская"), 12, true, L({"Улица Крас-", "ноармейская"}), false},
        {Cp("Проспект Космонавтов дом"), 10, true, L({"Проспект", "Космонав-", "тов дом"}), false},
        {M + Cp("Sаа ") + M + Cp("Sаа"), 5, true, {M + Cp("Sаа"), M + Cp("Sаа")}, true},  // pair = one letter
    };
    for (const auto& c : cases) {
        // Each output starts as {"old"}, which shows that WrapText replaces the whole vector,
        // leaving it empty when a case gives no lines.
        std::vector<std::string> lines{"old"};
        EXPECT_EQ(WrapText(c.text, c.width, c.hyphenate, lines), c.result) << Cp1251ToUtf8(c.text);
        EXPECT_EQ(lines, c.lines) << Cp1251ToUtf8(c.text);
    }
}

TEST(Markup, SplitTwoLines) {
    const auto [a, b] = SplitTwoLines(Cp("Остановка общественного транспорта Центральный рынок"));
    // Only two lines are kept. The second line also breaks with a hyphen, and the rest of the text
    // is dropped.
    EXPECT_EQ(a, Cp("Остановка обществен-"));
    EXPECT_EQ(b, Cp("ного транспорта Цен-"));
    const auto [c, d] = SplitTwoLines(Cp("Вокзал"));
    EXPECT_EQ(c, Cp("Вокзал"));
    EXPECT_EQ(d, "");
}

TEST(Markup, ElementsCarryTheirAttributes) {
    const auto e = TextElements("/C1/F002a/T00/F003//");
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].begin, 0u);
    // begin counts the codes in front of the element, while codePos is where its own character
    // sits: "a" is at 8, after "/C1/F002". AttributesAtEnd returns the font and colour that are in
    // effect after the last code.
    EXPECT_EQ(e[0].codePos, 8u);
    EXPECT_EQ(e[0].font, 2);
    EXPECT_EQ(e[0].colour, 1);
    EXPECT_EQ(e[1].code.kind, TCodeKind::Field);
    EXPECT_EQ(e[2].begin, 13u);
    EXPECT_EQ(e[2].font, 3);
    EXPECT_EQ(AttributesAtEnd("/C1/F002a/F009"), (std::pair<uint8_t, uint8_t>{9, 1}));
}
