// Board program encoding: program bytes worked out by hand from the command language, the available
// width after a fixed text, frame delays, glyph and font numbers that cannot reach a program, and the
// used-font record.
#include <gtest/gtest.h>

#include "EncoderFixture.h"
#include "TestSupport.h"
#include "platform/EffectSpeeds.h"
#include "platform/Error.h"
#include "platform/Reporter.h"
#include "routedata/BusStop.h"
#include "routedata/Route.h"
#include "scripts/Encoder.h"
#include "scripts/ProgramInForce.h"
#include "scripts/ScriptFile.h"
#include "scripts/StrTree.h"

namespace tablo {
namespace {

using test::Bytes;

// Font 0 "8x8": " "=1 "A"=2 "B"=3 "+"=4 "-"=5 "0"=6 "/"=7, Alt "S"=8.
// Font 1 "8x16": " "=1 "A"=2.
// Font 2 "5x8": variable-width glyphs " "=1 (marker at byte 1: 2 columns), "A"=2 (marker at byte 3: 4).
class EncoderTest : public ::testing::Test {
protected:
    EncoderTest() {
        profile.Boards[0] = test::Board(15, 2, "Front");  // W 120
        profile.Boards[1] = test::Board(4, 2, "Side");    // W 32
        profile.Boards[3] = test::Board(2, 1, "Inner");
        profile.Boards[3].Color = true;
        profile.Boards[3].IsInner = true;
        fonts.AddFont(test::MakeFont("8x8", 8, 8, " AB+-0/", "S"));
        fonts.AddFont(test::MakeFont("8x16", 8, 16, " A"));
        TMyFont var = test::MakeFont("5x8", 5, 8, " A");
        var.CharAt(0).bitmap[1] = kVariableWidthEnd;
        var.CharAt(1).bitmap[3] = kVariableWidthEnd;
        fonts.AddFont(std::move(var));
        tree.Reset();
    }
    TStrNode& BoardNode(int event, int slot) { return *tree.Board(event, slot); }
    TStrNode& Block(TStrNode& parent, int pause) {
        TStrNode* b = parent.Append(std::make_unique<TStrNode>(kNodeBlock, BlockCommand(), ""));
        b->Pause = pause;
        return *b;
    }

    DeviceProfile profile;
    TFontsLib fonts;
    TEffectSpeeds speeds;
    TCollectingReporter reporter;
    TStrTree tree{profile};
    TProgramEncoder enc{profile, fonts, speeds, reporter};
};

TEST_F(EncoderTest, RunningLineOfTwoLetters) {
    AddText(BoardNode(0, 0), "/F000AB", 0, 5, 18);
    const TTabProgs progs = enc.EncodeStopPrograms(tree);
    EXPECT_EQ(progs.At(0, 0), Bytes({120, 'B', 255, 'B', 0, 253, 18, 0, 5, 20, 251, 0, 2, 3, 255, 'C', 'C', 250}));
    // Boards without children and the other events give no program.
    for (int e = 0; e < 3; ++e)
        for (int b = 0; b < 8; ++b) {
            if (e == 0 && b == 0) continue;
            EXPECT_TRUE(progs.At(e, b).empty()) << e << " " << b;
        }
}

TEST_F(EncoderTest, TextElementsByEffect) {
    struct Case {
        const char* text;
        int effect, speed, pause, strs;
        std::string bytes;
    };
    const Case cases[] = {
        // Instant with a pause of 2.5 s.
        {"/F000AB", 4, 2, 2 * 256 + 50, 18, Bytes({253, 18, 0, 1, 251, 0, 2, 3, 255, 0, 4, 0, 3, 2, 50})},
        // A live data field; the colour code is dropped on a monochrome board.
        {"/C1/F000A/T00", 4, 2, 0, 17, Bytes({253, 17, 0, 1, 251, 0, 2, 254, 0, 4, 5, 6, 255, 0, 4})},
        // Slide-in from below, very slow: 70 * 3 / 2 = 105; with a pause of 1.5 s.
        {"B", 9, 0, 306, 33, Bytes({253, 33, 0, 1, 3, 255, 0, 9, 105, 0, 3, 1, 50})},
        // Fix text: release first, no pause. Release: only 0, 39.
        {"/F001A", 40, 2, 300, 18, Bytes({253, 18, 0, 39, 0, 1, 251, 1, 2, 255, 0, 40})},
        {"A", 39, 2, 300, 0, Bytes({0, 39})},
        // Running line with stop keeps its pause; "Быстро": 20 * 3 / 4 = 15.
        {"A", 51, 3, 256, 0, Bytes({0, 51, 15, 2, 255, 0, 3, 1, 0})},
        // Running line never pauses.
        {"A", 5, 2, 256, 0, Bytes({0, 5, 20, 2, 255})},
        // Codes without a following glyph are not written; "//" is the glyph of "/".
        {"A///C1/F002", 4, 2, 0, 0, Bytes({0, 1, 2, 7, 255, 0, 4})},
        // Alt glyph (key in upper case) and a numbered glyph written as its number.
        {"/Es/#005", 4, 2, 0, 0, Bytes({0, 1, 8, 5, 255, 0, 4})},
        // A pause beyond 255 s is clamped.
        {"A", 4, 2, 70000, 0, Bytes({0, 1, 2, 255, 0, 4, 0, 3, 255, 255})},
    };
    for (const Case& c : cases) {
        TStrNode& board = BoardNode(0, 0);
        board.ClearChildren();
        TStrNode* t = AddText(board, c.text, c.pause, c.effect, c.strs);
        t->Speed = c.speed;
        EXPECT_EQ(enc.EncodeElement(*t, false), c.bytes) << c.text << " effect " << c.effect;
    }
}

TEST_F(EncoderTest, FixedTextNarrowsTheNextText) {
    // Side board: W 32. A fixed "A" (8) leaves 24; the glyph crossing the width is still written.
    TStrNode& board = BoardNode(0, 1);
    TStrNode* fixed = AddText(board, "/F000A", 0, 40, 18);
    TStrNode* next = AddText(board, "/F000AAAAAA", 0, 4, 18);
    EXPECT_EQ(enc.AvailableWidth(*fixed), 32);
    EXPECT_EQ(enc.AvailableWidth(*next), 24);
    EXPECT_EQ(enc.EncodeElement(*next, false), Bytes({253, 18, 0, 1, 251, 0, 2, 2, 2, 2, 255, 0, 4}));
    // With NumberSofit the fixed text holds twice its width: 16 left.
    profile.Boards[1].NumberSofit = true;
    EXPECT_EQ(enc.AvailableWidth(*next), 16);
    EXPECT_EQ(enc.EncodeElement(*next, false), Bytes({253, 18, 0, 1, 251, 0, 2, 2, 2, 255, 0, 4}));
    // A release frees the width again; a fixed text wider than the board leaves 0 (one glyph).
    profile.Boards[1].NumberSofit = false;
    AddText(board, "", 0, 39, 0);
    TStrNode* after = AddText(board, "AAAAAA", 0, 4, 0);
    EXPECT_EQ(enc.AvailableWidth(*after), 32);
    fixed->Text = "AAAAAAAAAA";
    EXPECT_EQ(enc.AvailableWidth(*next), 0);
    EXPECT_EQ(enc.EncodeElement(*next, false), Bytes({253, 18, 0, 1, 251, 0, 2, 255, 0, 4}));
    // The same widths hold while the whole board is encoded.
    const std::string whole = enc.EncodeElement(board, true);
    EXPECT_NE(whole.find(Bytes({0, 1, 251, 0, 2, 255, 0, 4})), std::string::npos);
    EXPECT_NE(whole.find(Bytes({0, 1, 2, 2, 2, 2, 2, 255, 0, 4})), std::string::npos);
}

TEST_F(EncoderTest, RouteNumberOfWidth24OnABoardOf120) {
    TStrNode& board = BoardNode(0, 0);
    AddText(board, "/F000ABA", 0, 40, 18);
    TStrNode* text = AddText(board, "A", 0, 5, 18);
    EXPECT_EQ(enc.AvailableWidth(*text), 96);
    profile.Boards[0].NumberSofit = true;
    EXPECT_EQ(enc.AvailableWidth(*text), 72);
    // A fixed text inside a block holds after the block.
    board.ClearChildren();
    TStrNode& block = Block(board, 256);
    AddText(block, "/F000ABA", 0, 40, 18);
    AddText(block, "B", 0, 4, 18);
    TStrNode* later = AddText(board, "A", 0, 4, 18);
    profile.Boards[0].NumberSofit = false;
    EXPECT_EQ(enc.AvailableWidth(*later), 96);
}

TEST_F(EncoderTest, ColourInteriorBoardAndRepeatedBlock) {
    TStrNode& board = BoardNode(2, 3);
    TStrNode& block = Block(board, 2 * 256);
    AddText(block, "/C2A/C0B", 0, 4, 17);
    const TTabProgs progs = enc.EncodeStopPrograms(tree);
    EXPECT_EQ(progs.At(2, 3), Bytes({16, 'B', 255, 0, 1,   252, 1, 255, 'B', 0, 'B', 2,   253, 17, 0,
                                     1,  252, 2,   2, 252, 0,   3, 255, 0,   4, 'C', 'C', 'C', 250}));
    // The same board two lines high writes no colour.
    profile.Boards[3].Height = 2;
    EXPECT_EQ(enc.EncodeElement(board, true),
              Bytes({'B', 255, 'B', 0, 'B', 2, 253, 17, 0, 1, 2, 3, 255, 0, 4, 'C', 'C', 'C', 250}));
}

TEST_F(EncoderTest, GlyphAndFontNumbersThatCannotReachAProgram) {
    TStrNode& board = BoardNode(0, 0);
    // "/#000" and "/#250" become the first glyph; font 9 is not in the library: font 0, bits kept.
    TStrNode* t = AddText(board, "/#000/#250/F201A", 0, 4, 0);
    EXPECT_EQ(enc.EncodeElement(*t, false), Bytes({0, 1, 1, 1, 251, 192, 2, 255, 0, 4}));
    EXPECT_EQ(reporter.entries.size(), 3u);  // glyphs 0 and 250, font 9
    // A character beyond glyph 249 of a font of 255 glyphs.
    TMyFont big(8, 8);
    for (int i = 1; i <= 255; ++i) big.AddChar(static_cast<uint8_t>(i), false);
    fonts.AddFont(std::move(big));  // font 3
    t->Text = "/F003\xFA\x05";      // glyph 250, then glyph 5
    EXPECT_EQ(enc.EncodeElement(*t, false), Bytes({0, 1, 251, 3, 1, 5, 255, 0, 4}));
    // No program byte from 250 on ever stands where a glyph goes.
    t->Text = "/F003\xFF\xFE\xFD\xFC\xFB";
    EXPECT_EQ(enc.EncodeElement(*t, false), Bytes({0, 1, 251, 3, 1, 1, 1, 1, 1, 255, 0, 4}));
}

TEST_F(EncoderTest, VariableWidthGlyphsAreMeasuredByTheirColumns) {
    EXPECT_EQ(BoardTextWidth(fonts, "/F002AA "), 15);   // fixed cells of 5
    EXPECT_EQ(BoardTextWidth(fonts, "/F066AA "), 10);   // 4 + 4 + 2
    EXPECT_EQ(BoardTextWidth(fonts, "A/T00"), 8 + 16);  // the field measures its sample "ЧЧ"
    EXPECT_EQ(BoardTextWidth(fonts, "/F063AB"), 16);    // a font beyond the library measures as font 0
    // Side board W 32: variable-width "A" takes 4, so 8 glyphs fit and the ninth crosses.
    TStrNode* t = AddText(BoardNode(0, 1), "/F066AAAAAAAAAAAA", 0, 4, 0);
    EXPECT_EQ(enc.EncodeElement(*t, false), Bytes({0, 1, 251, 66, 2, 2, 2, 2, 2, 2, 2, 2, 2, 255, 0, 4}));
    // A 16-row variable-width glyph counts two bytes per column.
    TMyChar tall;
    tall.width = 8;
    tall.height = 16;
    tall.bitmap.assign(16, 0);
    tall.bitmap[6] = kVariableWidthEnd;
    EXPECT_EQ(GlyphWidth(tall, 8, kFontVariableWidth), 4);
    EXPECT_EQ(GlyphWidth(tall, 8, 0), 8);
}

TEST(FrameDelay, DefaultTableScaledBySpeed) {
    TEffectSpeeds speeds;
    DeviceProfile profile;
    TFontsLib fonts;
    TProgramEncoder enc(profile, fonts, speeds, NullReporter());
    struct Case {
        int code, speed, delay;
    };
    const Case cases[] = {{9, 0, 105}, {4, 3, 1},    {5, 2, 20},  {5, 0, 30},  {5, 4, 10}, {6, 1, 13},
                          {41, 4, 45}, {41, 0, 135}, {51, 3, 15}, {13, 7, 70}, {40, 2, 1}, {99, 2, 1}};
    for (const Case& c : cases) EXPECT_EQ(enc.FrameDelay(c.code, c.speed), c.delay) << c.code << " " << c.speed;
    speeds.SetDelay(41, 200);
    EXPECT_EQ(enc.FrameDelay(41, 0), 255);  // 300 is clamped
}

TEST_F(EncoderTest, StopProgramsFromScriptText) {
    AddText(BoardNode(1, 0), "/F001A", 0, 4, 18);
    AddText(BoardNode(1, 1), "B", 0, 4, 18);
    const std::string text = ScriptText(tree, fonts);
    const TTabProgs progs = enc.EncodeStopPrograms(text);
    EXPECT_EQ(progs.At(1, 0), Bytes({120, 'B', 255, 'B', 0, 253, 18, 0, 1, 251, 1, 2, 255, 0, 4, 'C', 'C', 250}));
    EXPECT_EQ(progs.At(1, 1), Bytes({32, 'B', 255, 'B', 0, 253, 18, 0, 1, 3, 255, 0, 4, 'C', 'C', 250}));
    EXPECT_TRUE(enc.EncodeStopPrograms("").Empty());
    // A board of the script that the profile lacks is left out.
    profile.Boards[1].Length = 0;
    EXPECT_TRUE(enc.EncodeStopPrograms(text).At(1, 1).empty());
}

TEST_F(EncoderTest, ScriptThatCannotBeLoadedIsAnError) {
    try {
        enc.EncodeStopPrograms("<TabloScripts><FontsList/>", "маршрут 12, остановка 3");
        FAIL() << "no error";
    } catch (const TError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Ошибка открытия сценария"), std::string::npos) << m;
        EXPECT_NE(m.find("маршрут 12, остановка 3"), std::string::npos) << m;
    }
    EXPECT_THROW(enc.EncodeStopPrograms("<Other/>"), TError);
}

TEST_F(EncoderTest, BoardTooWideForAByte) {
    profile.Boards[0].Length = 32;
    AddText(BoardNode(0, 0), "A", 0, 4, 18);
    EXPECT_THROW(enc.EncodeStopPrograms(tree), TError);
    try {
        enc.EncodeStopPrograms(ScriptText(tree, fonts), "остановка 7");
        FAIL() << "no error";
    } catch (const TError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("остановка 7: ", 0), 0u) << e.what();
    }
    profile.Boards[0].Length = 31;
    EXPECT_EQ(static_cast<uint8_t>(enc.EncodeStopPrograms(tree).At(0, 0)[0]), 248);
}

TEST(UsedFonts, UnusedFontsTxtListsFontsNoProgramUsed) {
    DeviceProfile profile;
    profile.Boards[0] = test::Board(10, 2);
    TFontsLib fonts;
    test::TempDir dir;
    for (int i = 0; i < 10; ++i) {
        TMyFont f = test::MakeFont("F" + std::to_string(i), 8, 8, " A");
        f.SaveAs(dir / ("f" + std::to_string(i) + ".fnt"));
        fonts.AddFont(std::move(f));
    }
    TEffectSpeeds speeds;
    TProgramEncoder enc(profile, fonts, speeds, NullReporter());
    TStrTree tree(profile);
    tree.Reset();
    AddText(*tree.Board(0, 0), "/F008A/F072A", 0, 4, 18);  // fonts 8 and 8 with variable width
    enc.EncodeStopPrograms(tree);
    EXPECT_TRUE(enc.FontUsed(3));
    EXPECT_TRUE(enc.FontUsed(8));
    EXPECT_FALSE(enc.FontUsed(7));
    EXPECT_EQ(enc.UnusedFontsTxt(), Utf8ToCp1251((dir / "f7.fnt").string()) + " (F7)\r\n" +
                                        Utf8ToCp1251((dir / "f9.fnt").string()) + " (F9)\r\n");
    enc.WriteUnusedFonts(dir.path());
    EXPECT_EQ(test::ReadFile(dir / "unusedFonts.txt"), enc.UnusedFontsTxt());
    enc.ResetUsedFonts();
    EXPECT_FALSE(enc.FontUsed(8));
    EXPECT_TRUE(enc.FontUsed(6));
}

// Direction 0 of a route: stop 0 shows A on the front board on arrival (event 1), stop 1 has no script,
// stop 2 shows B at its stop (event 2). The program in force is the last one met, event by event.
TEST_F(EncoderTest, ProgramInForceAtAStop) {
    AddText(BoardNode(1, 0), "/F001A", 0, 4, 18);
    const std::string scriptA = ScriptText(tree, fonts);
    tree.Reset();
    AddText(BoardNode(2, 0), "B", 0, 4, 18);
    const std::string scriptB = ScriptText(tree, fonts);
    TRoute route;
    for (const std::string& script : {scriptA, std::string(), scriptB}) {
        auto stop = std::make_unique<TBusStop>(std::make_shared<TBusStopDescription>());
        stop->Script = script;
        route.Passage(0).Append(std::move(stop));
    }
    const std::string a = Bytes({120, 'B', 255, 'B', 0, 253, 18, 0, 1, 251, 1, 2, 255, 0, 4, 'C', 'C', 250});
    const std::string b = Bytes({120, 'B', 255, 'B', 0, 253, 18, 0, 1, 3, 255, 0, 4, 'C', 'C', 250});
    struct Case {
        int stop, event;
        std::string program;
    };
    const Case cases[] = {{0, 0, ""}, {0, 1, a}, {0, 2, a}, {1, 0, a}, {2, 1, a}, {2, 2, b}};
    for (const Case& c : cases)
        EXPECT_EQ(ProgramInForce(enc, route, 0, c.stop, c.event, 0), c.program) << c.stop << " " << c.event;
    EXPECT_EQ(ProgramInForce(enc, route, 0, 2, 2, 1), "");  // the side board never has a program
    EXPECT_EQ(ProgramInForce(enc, route, 1, 0, 2, 0), "");  // direction 1 has no stops
}

}  // namespace
}  // namespace tablo
