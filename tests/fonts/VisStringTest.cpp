// The board preview plays hand-made board programs with tiny fonts; time is injected, so nothing waits.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>

#include "fonts/FontsLib.h"
#include "fonts/VisString.h"

namespace tablo {
namespace {

std::string P(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

TMyFont Font(int width, int height, std::initializer_list<std::vector<uint8_t>> glyphs, uint8_t firstCode = 'a') {
    TMyFont f(width, height);
    uint8_t code = firstCode;
    for (const auto& bitmap : glyphs) {
        const int i = f.AddChar(code++, false) - 1;
        f.CharAt(i).bitmap = bitmap;
    }
    return f;
}

// Glyph 1 of font 0: three columns 0x01, 0x80, 0x05 (rows 0 | 7 | 0 and 2). Glyph 2: one full column
// and two blank ones. Font 1 is a 16-row font: column 0 rows 0 and 15, column 1 rows 0..7.
class VisStringTest : public ::testing::Test {
protected:
    VisStringTest() {
        lib.AddFont(Font(3, 8, {{0x01, 0x80, 0x05}, {0xFF, 0x00, 0x00}}));
        lib.AddFont(Font(2, 16, {{0x01, 0x80, 0xFF, 0x00}}));
        vis.SetFontsLib(&lib);
        vis.SetSymbWidth(1);
        vis.SetStopAtEnd(true);
        vis.SetClock([this] { return clock; });
        vis.SetSleep([this](int ms) {
            sleeps.push_back(ms);
            frames.push_back(vis.Frame());
            return static_cast<int>(sleeps.size()) < limit;
        });
    }

    void Play(const std::string& prog) {
        sleeps.clear();
        frames.clear();
        vis.SetProg(prog);
        vis.Start();
        vis.WaitHalted();
        messages = vis.TakeMessages();
    }

    // The lit LEDs of the board as rows of '.', 'R', 'Y', 'G'.
    static std::vector<std::string> Rows(const TBoardFrame& f) {
        std::vector<std::string> rows;
        for (int r = 0; r < f.height; ++r) {
            std::string row;
            for (int c = 0; c < f.width; ++c) row += ".RYG"[f.At(c, r) & 3];
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> Board() const { return Rows(vis.Frame()); }
    int Count(int ms) const { return static_cast<int>(std::count(sleeps.begin(), sleeps.end(), ms)); }

    TFontsLib lib;
    TVisString vis;
    std::tm clock{};
    int limit = 100000;
    std::vector<int> sleeps;
    std::vector<TBoardFrame> frames;
    std::vector<std::string> messages;
};

const std::vector<std::string> kGlyphOne = {"R.R.....", "........", "..R.....", "........",
                                            "........", "........", "........", ".R......"};

TEST_F(VisStringTest, InstantTextLightsTheGlyphColumnsLowBitFirst) {
    Play(P({0, 1, 1, 255, 0, 4, 250}));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Board(), kGlyphOne);
    EXPECT_EQ(sleeps, std::vector<int>{50});  // the start; showing at once takes no frame
    EXPECT_FALSE(vis.Playing());
}

TEST_F(VisStringTest, ColourCodesPaintTheGlyphsAfterThem) {
    Play(P({0, 1, 252, 1, 1, 252, 2, 2, 255, 0, 4, 250}));
    EXPECT_EQ(Board()[0], "Y.YG....");
    EXPECT_EQ(Board()[7], ".Y.G....");
    // A colour number above 2 fails as soon as a lit LED is drawn in it.
    Play(P({0, 1, 252, 3, 1, 255, 0, 4, 250}));
    EXPECT_EQ(messages, std::vector<std::string>{"Ошибка проигрывания"});
}

TEST_F(VisStringTest, TwoStripWindowPlacesEightRowFontsInTheUpperOrLowerStrip) {
    vis.SetSymbHeight(2);
    Play(P({253, 18, 0, 1, 251, 128, 1, 251, 0, 1, 255, 0, 4, 250}));
    const auto b = Board();
    ASSERT_EQ(b.size(), 16u);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(b[r], "..." + kGlyphOne[r].substr(0, 3) + "..") << r;  // selector 0
    for (int r = 0; r < 8; ++r) EXPECT_EQ(b[8 + r], kGlyphOne[r].substr(0, 3) + ".....") << r;   // lower line

    // A 16-row font fills both strips.
    Play(P({253, 18, 0, 1, 251, 1, 1, 255, 0, 4, 250}));
    const auto c = Board();
    EXPECT_EQ(c[0], "RR......");
    for (int r = 1; r < 8; ++r) EXPECT_EQ(c[r], ".R......") << r;
    for (int r = 8; r < 15; ++r) EXPECT_EQ(c[r], "........") << r;
    EXPECT_EQ(c[15], "R.......");

    // An 8-row font in the window of strip 2 alone stands there; going from the two-strip window to a
    // one-strip window darkens the whole board first.
    Play(P({253, 33, 0, 1, 2, 255, 0, 4, 250}));
    EXPECT_EQ(Board()[0], "........");
    EXPECT_EQ(Board()[8], "R.......");
    Play(P({253, 18, 0, 1, 251, 1, 1, 255, 0, 4, 253, 33, 0, 1, 251, 0, 2, 255, 0, 4, 250}));
    EXPECT_EQ(Board()[0], "........");
    EXPECT_EQ(Board()[15], "R.......");
}

TEST_F(VisStringTest, RunningLineMovesInColumnByColumn) {
    // Effect 51 keeps the text where it stops: the glyph's three columns end at the right edge.
    Play(P({0, 51, 20, 1, 255, 250}));
    EXPECT_EQ(Count(20), 3);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(Rows(frames[1])[0], ".......R");  // after the first step only column 0 is in
    EXPECT_EQ(Board()[0], ".....R.R");
    EXPECT_EQ(Board()[7], "......R.");

    // Effect 5 scrolls the text out: three frames in, eight out, an empty board at the end. A frame
    // delay of 0 counts as 1.
    Play(P({0, 5, 0, 1, 255, 250}));
    EXPECT_EQ(Count(1), 11);
    for (const auto& row : Board()) EXPECT_EQ(row, "........");
}

TEST_F(VisStringTest, SlidesAndCurtainsEndWithTheTextBesideTheFixedOne) {
    // Glyph 1 is fixed (3 columns), then glyph 2 comes in by every transition effect.
    struct Case {
        int code;
        int sleepsOfDelay;
    } cases[] = {{6, 5}, {7, 5}, {8, 8}, {9, 8}, {10, 10}, {11, 10}, {12, 16}, {13, 16}};
    for (const auto& c : cases) {
        Play(P({0, 1, 1, 255, 0, 40, 0, 1, 2, 255, 0, c.code, 7, 250}));
        EXPECT_TRUE(messages.empty()) << c.code;
        EXPECT_EQ(Count(7), c.sleepsOfDelay) << c.code;
        const auto b = Board();
        for (int r = 0; r < 8; ++r) EXPECT_EQ(b[r], kGlyphOne[r].substr(0, 3) + "R....") << c.code << " row " << r;
        // The fixed columns never change during the effect.
        for (size_t i = 0; i < frames.size(); ++i)
            for (int r = 0; r < 8 && sleeps[i] == 7; ++r)
                for (int col = 0; col < 3; ++col)
                    ASSERT_EQ(frames[i].At(col, r) != 0, kGlyphOne[r][static_cast<size_t>(col)] == 'R') << c.code;
    }
}

TEST_F(VisStringTest, CurtainTakesTheColourOfWhatItReveals) {
    // The text is green, the colour register red when the curtain starts: the bars are green and the
    // next text is drawn green.
    Play(P({0, 1, 252, 2, 1, 252, 0, 255, 0, 10, 3, 0, 1, 2, 255, 0, 4, 250}));
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(Rows(frames[1])[3], "G.......");  // the first bar, before column 0 is revealed
    EXPECT_EQ(Board()[0], "G.......");
}

TEST_F(VisStringTest, BadProgramsAreReportedToTheHost) {
    const char* invalid = "Программа составленна неверно";
    const char* failed = "Ошибка проигрывания";
    struct Case {
        std::string prog;
        const char* message;
    } cases[] = {
        {P({255}), invalid},                       // the default program
        {P({0, 41, 5}), invalid},                  // scrolling is no board effect
        {P({0, 2, 1, 255, 250}), invalid},         // a glyph under effect 2
        {P({17, 250}), invalid},                   // no structure command
        {P({253, 0x01, 250}), invalid},            // a window above the planes
        {P({253, 0x20, 250}), invalid},            // a window of no strips
        {P({67, 250}), failed},                    // "C" without a block
        {P({0, 1, 1, 255, 0, 4}), failed},         // no end of program
        {P({0, 1, 3, 255, 0, 4, 250}), failed},    // glyph 3 is beyond the font
        {P({0, 1, 251, 5, 1, 255, 250}), failed},  // no font in slot 5
        {P({0, 3, 1}), failed},                    // a pause cut short
    };
    for (const auto& c : cases) {
        Play(c.prog);
        EXPECT_EQ(messages, std::vector<std::string>{c.message}) << testing::PrintToString(c.prog);
        EXPECT_FALSE(vis.Playing());
    }
    // A font map that sends slot 0 to the 16-row font, and a window partly outside the planes: fine.
    vis.SetFontMap(std::string(1, '\x01'));
    Play(P({253, 0x91, 0, 1, 251, 0, 1, 255, 0, 4, 250}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(VisStringTest, LiveClockFieldShowsTwoDigitsWithALeadingZero) {
    // Digit d is a one-column glyph (plus a blank) whose byte is d + 1.
    TFontsLib digits;
    TMyFont f(2, 8);
    for (int d = 0; d <= 9; ++d)
        f.CharAt(f.AddChar(static_cast<uint8_t>('0' + d), false) - 1).bitmap = {static_cast<uint8_t>(d + 1), 0};
    digits.AddFont(std::move(f));
    vis.SetFontsLib(&digits);
    vis.SetSymbWidth(2);
    clock.tm_hour = 9;
    clock.tm_min = 5;
    clock.tm_mon = 2;
    clock.tm_wday = 0;  // Sunday: day of the week 7
    // Hour, minute, then the day of the week as a glyph number: "0" "9" "0" "5" then glyph 7 ("6").
    Play(P({0, 1, 254, 0, 11, 12, 1, 254, 1, 11, 12, 1, 254, 64, 0, 0, 0, 255, 0, 4, 250}));
    EXPECT_TRUE(messages.empty());
    const auto b = Board();
    // Column 2k holds the digit's byte d + 1: "0" = 1, "9" = 10, "0" = 1, "5" = 6, "6" = 7.
    const int expected[] = {1, 10, 1, 6, 7};
    for (int k = 0; k < 5; ++k) {
        int value = 0;
        for (int r = 0; r < 8; ++r) value |= (b[r][static_cast<size_t>(2 * k)] == 'R') << r;
        EXPECT_EQ(value, expected[k]) << k;
    }
}

TEST_F(VisStringTest, BlocksRepeatTheirContent) {
    Play(P({66, 3, 0, 3, 0, 1, 67, 250}));
    EXPECT_EQ(Count(10), 3);
    // The frame of a whole program plays its content 255 times.
    Play(P({66, 255, 0, 3, 0, 2, 67, 250}));
    EXPECT_EQ(Count(20), 255);
    // Nested blocks multiply.
    Play(P({66, 2, 66, 3, 0, 3, 0, 3, 67, 67, 250}));
    EXPECT_EQ(Count(30), 6);
    // A count of 0 repeats until the preview is stopped (here: the injected sleep says so).
    limit = 1000;
    Play(P({66, 0, 0, 3, 2, 50, 67, 250}));
    EXPECT_EQ(Count(2500), 999);
    EXPECT_TRUE(messages.empty());
}

TEST_F(VisStringTest, WithoutStopAtEndTheProgramStartsOver) {
    vis.SetStopAtEnd(false);
    limit = 8;
    // The end of the program darkens the board, waits 100 ms and plays again from the start.
    Play(P({66, 2, 0, 3, 0, 1, 250}));
    EXPECT_EQ(sleeps, (std::vector<int>{50, 10, 100, 10, 100, 10, 100, 10}));
}

TEST_F(VisStringTest, BuiltInSofitsRepeatTheFixedColumnsAtTheRightEnd) {
    vis.SetBuiltInSofits(true);
    Play(P({0, 1, 1, 255, 0, 40, 250}));
    EXPECT_EQ(vis.FixedWidth(), 3);
    EXPECT_EQ(Board()[0], "R.R..R.R");
    // A fixed text wider than the board repeats only as many columns as the board has.
    Play(P({0, 1, 1, 1, 1, 255, 0, 40, 250}));
    EXPECT_EQ(vis.FixedWidth(), 9);
    EXPECT_EQ(Board()[0], "R.RR.RR.");
}

TEST_F(VisStringTest, WritesBeyondThePlanesAreClipped) {
    // 700 glyphs of 3 columns run far past the planes' 2049 columns; a running line on a board of the
    // planes' full width draws its glyph beyond them.
    std::string prog = P({0, 1});
    prog += std::string(700, '\x01');
    prog += P({255, 0, 4, 0, 51, 1, 1, 255, 250});
    vis.SetSymbWidth(300);  // clamped to 256 modules
    EXPECT_EQ(vis.SymbWidth(), 256);
    Play(prog);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(vis.Frame().width, 2048);
}

TEST_F(VisStringTest, StopEndsARealPauseAtOnce) {
    vis.SetSleep(nullptr);
    vis.SetProg(P({0, 3, 30, 0, 250}));
    vis.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(vis.Playing());
    const auto t0 = std::chrono::steady_clock::now();
    vis.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_FALSE(vis.Playing());
    vis.Clear();
    for (const auto& row : Board()) EXPECT_EQ(row, "........");
}

}  // namespace
}  // namespace tablo
