// tablo preview: GIF and PNG pictures of board programs, from the demo routes and from a script file.
#include <gtest/gtest.h>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

namespace fs = std::filesystem;

// Filled by ReadGif: the logical screen size, the delay of each graphic control block and whether
// a loop block was seen.
struct TGifInfo {
    int width = 0, height = 0;
    std::vector<int> delays;  // hundredths, one per frame
    bool loops = false;
};

// Walks the blocks of a GIF file (header, extensions, images) without decoding the pixels.
TGifInfo ReadGif(const std::string& d) {
    // A mismatched signature is recorded but parsing goes on; a file shorter than the 13-byte
    // header and screen descriptor returns zeros.
    TGifInfo g;
    EXPECT_EQ(d.substr(0, 6), "GIF89a");
    if (d.size() < 13) return g;
    // Reading through at() throws on a block that runs past the end, so a cut file fails the test
    // instead of reading out of bounds.
    auto u = [&](size_t i) { return static_cast<unsigned char>(d.at(i)); };
    // GIF stores numbers little-endian: bytes 0x80 0x02 give 0x0280, which is 640.
    g.width = u(6) | u(7) << 8;
    g.height = u(8) | u(9) << 8;
    // If the global colour table flag is set, the table has 2 << n entries of 3 bytes; for n = 7
    // that is 3 * 256 = 768 bytes.
    size_t p = 13 + ((u(10) & 0x80) ? 3 * (2 << (u(10) & 7)) : 0);
    while (p < d.size() && u(p) != 0x3B) {
        // 0x21 starts an extension: a label byte, then sub-blocks each led by its length, ended by
        // a zero length byte.
        if (u(p) == 0x21) {
            const int label = u(p + 1);
            p += 2;
            std::vector<std::string> blocks;
            while (u(p)) {
                blocks.push_back(d.substr(p + 1, u(p)));
                p += 1 + u(p);
            }
            ++p;
            // Graphic control extension: bytes 1 and 2 of its sub-block are the frame delay in
            // hundredths, little-endian.
            if (label == 0xF9)
                g.delays.push_back(static_cast<unsigned char>(blocks.at(0)[1]) |
                                   static_cast<unsigned char>(blocks.at(0)[2]) << 8);
            // The NETSCAPE2.0 application block is what makes the animation repeat.
            if (label == 0xFF && blocks.at(0) == "NETSCAPE2.0") g.loops = true;
        } else if (u(p) == 0x2C) {
            const int flags = u(p + 9);
            // 0x2C is an image descriptor, 10 bytes with its flags at offset 9, then any local
            // colour table and the one LZW code-size byte; the data sub-blocks are skipped after
            // that.
            p += 10 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0) + 1;
            while (u(p)) p += 1 + u(p);
            ++p;
        } else {
            ADD_FAILURE() << "unexpected GIF block " << int(u(p));
            break;
        }
    }
    // The loop stopped at the 0x3B trailer only if p is still inside the data.
    EXPECT_LT(p, d.size());  // the trailer is there
    return g;
}

int Sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
}

struct PreviewCli : test::DemoProgramTest {
    fs::path route = work / "Route25.bus";

    // Runs `tablo preview` with the arguments.
    test::RunResult Tablo(std::vector<std::string> args) const {
        args.insert(args.begin(), "preview");
        return DemoProgramTest::Tablo(args);
    }
    // The fixed --clock keeps the pictures the same from run to run, which the byte-for-byte
    // comparison of two outputs below needs.
    std::vector<std::string> Stop(int k, int event, int board, const fs::path& out) {
        return {route.string(),
                "--direction",
                "0",
                "--stop",
                std::to_string(k),
                "--event",
                std::to_string(event),
                "--board",
                std::to_string(board),
                "--out",
                out.string(),
                "--clock",
                "2026-12-15 09:05"};
    }
};

TEST_F(PreviewCli, DemoRouteBoardsGiveGifsOfTenSeconds) {
    // The front board: 20 modules less the number section's 3, two lines; LEDs at a pitch of 4 pixels.
    const auto front = dir / "front.gif";
    auto r = Tablo(Stop(0, 2, 0, front));
    ASSERT_EQ(r.status, 0) << r.err;
    TGifInfo g = ReadGif(test::ReadFile(front));
    // 17 modules * 8 pixels * 4 = 544 pixels wide, and the height is 2 * 8 * 4 = 64.
    EXPECT_EQ(g.width, 17 * 8 * 4);
    EXPECT_EQ(g.height, 2 * 8 * 4);
    EXPECT_TRUE(g.loops);
    // The delays add up to 1000 hundredths, which is 10 seconds.
    EXPECT_EQ(Sum(g.delays), 1000);
    EXPECT_GE(g.delays.size(), 2u);  // the dark start, then the stop names

    // The side board runs its second line: a frame every 20 ms (2 hundredths).
    const auto side = dir / "side.gif";
    r = Tablo(Stop(0, 2, 1, side));
    ASSERT_EQ(r.status, 0) << r.err;
    g = ReadGif(test::ReadFile(side));
    EXPECT_EQ(g.width, 12 * 8 * 4);
    EXPECT_EQ(Sum(g.delays), 1000);
    EXPECT_GT(g.delays.size(), 100u);
    // Ten seconds at 2 hundredths a frame would be 500 frames, so over 100 of them shows the line
    // really scrolls.
    EXPECT_GT(std::count(g.delays.begin(), g.delays.end(), 2), 100);

    // At stop 1 the front board's programs were removed as repeats: the one in force plays.
    const auto later = dir / "later.gif";
    r = Tablo(Stop(1, 0, 0, later));
    ASSERT_EQ(r.status, 0) << r.err;
    // The two GIFs must match byte for byte; this only works because both calls use the same fixed
    // clock.
    EXPECT_EQ(test::ReadFile(later), test::ReadFile(front));

    // Nothing but the output files was written.
    EXPECT_FALSE(fs::exists(program / "fonts.txt"));
    EXPECT_FALSE(fs::exists(program / "effects.ini"));
}

TEST_F(PreviewCli, PngShowsTheBoardAfterTheSeconds) {
    const auto png = dir / "side.png";
    auto args = Stop(0, 2, 1, png);
    // --seconds picks the moment the PNG shows, here 3 seconds into the program.
    args.insert(args.end(), {"--seconds", "3"});
    const auto r = Tablo(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string d = test::ReadFile(png);
    ASSERT_GT(d.size(), 24u);
    EXPECT_EQ(d.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(d.substr(12, 4), "IHDR");
    // PNG numbers are big-endian; the IHDR width is at byte 16 and the height at byte 20.
    auto be = [&](size_t i) {
        return static_cast<unsigned char>(d[i]) << 24 | static_cast<unsigned char>(d[i + 1]) << 16 |
               static_cast<unsigned char>(d[i + 2]) << 8 | static_cast<unsigned char>(d[i + 3]);
    };
    // 384 = 12 * 8 * 4, the side board width the GIF test also finds, and 64 = 2 * 8 * 4.
    EXPECT_EQ(be(16), 384);
    EXPECT_EQ(be(20), 64);
}

TEST_F(PreviewCli, ScriptFilesPlayTheirEventsProgram) {
    const auto prg = dir / "test.prg";
    // Builds a script where event 0 has no board and event 1 has board 1 with one text element,
    // using the given effect command.
    auto script = [](const std::string& effect) {  // the effect by its command name
        return "<TabloScripts><FontsList><Font Name=\"8x8\" Number=\"0\"/>"
               "</FontsList><Script><Element Type=\"Block\" Command=\"Название остановки\" Text=\"R\">"
               "<Element Type=\"Block\" Command=\"Событие:\" Text=\"E\" Strs=\"17\" Event=\"0\"/>"
               "<Element Type=\"Block\" Command=\"Событие:\" Text=\"E\" Strs=\"17\" Event=\"1\">"
               "<Element Type=\"Block\" Command=\"Табло:\" Text=\"B\" Strs=\"18\" Width=\"0\" Height=\"2\" Tablo=\"1\">"
               "<Element Type=\"Text\" Command=\"" +
               effect +
               "\" Text=\"AB\" Strs=\"17\" Speed=\"2\" Pause=\"512\"/></Element></Element></Element></Script></TabloScripts>";
    };
    test::WriteFile(prg, script("Мгновенно:"));
    const auto png = dir / "prg.png";
    auto r = Tablo({prg.string(), "--event", "1", "--board", "1", "--out", png.string(), "--seconds", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The byte 0x89 comes first, so "PNG" starts at offset 1.
    EXPECT_EQ(test::ReadFile(png).substr(1, 3), "PNG");

    // Event 0 has no program for the board.
    r = Tablo({prg.string(), "--board", "1", "--out", png.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("нет программы"), std::string::npos) << r.err;

    // Scrolling is no effect the boards play: the preview says the program is wrong and writes nothing.
    test::WriteFile(prg, script("Скроллинг:"));
    const auto bad = dir / "bad.gif";
    r = Tablo({prg.string(), "--event", "1", "--board", "1", "--out", bad.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Программа составленна неверно"), std::string::npos) << r.err;
    // A wrong program makes preview exit with 1 before any output file is written.
    EXPECT_FALSE(fs::exists(bad));
}

// Status 2 means the arguments themselves are wrong; 1 means they are well formed but point at a
// stop, board or file that is not there.
TEST_F(PreviewCli, WrongCallsAndMissingThings) {
    const auto out = (dir / "x.gif").string();
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{route.string(), "--direction", "0", "--stop", "0", "--event", "2", "--out", out}, 2},  // no board
        {{route.string(), "--direction", "2", "--stop", "0", "--event", "2", "--board", "0", "--out", out}, 2},
        {{route.string(), "--direction", "0", "--stop", "0", "--event", "3", "--board", "0", "--out", out}, 2},
        {{route.string(), "--direction", "0", "--stop", "0", "--event", "2", "--board", "0", "--out",
          (dir / "x.bmp").string()},
         2},
        {{route.string(), "--direction", "0", "--stop", "0", "--event", "2", "--board", "0", "--out", out, "--clock",
          "9:05"},
         2},
        {{route.string(), "--direction", "0", "--stop", "0", "--event", "2", "--board", "0", "--out", out, "--seconds",
          "1000"},
         2},
        {{(dir / "x.txt").string(), "--board", "0", "--out", out}, 2},
        {{route.string(), "--direction", "0", "--stop", "99", "--event", "2", "--board", "0", "--out", out}, 1},
        {{route.string(), "--direction", "0", "--stop", "0", "--event", "2", "--board", "7", "--out", out}, 1},
        {{(dir / "missing.bus").string(), "--direction", "0", "--stop", "0", "--event", "2", "--board", "0", "--out",
          out},
         1},
    };
    for (const auto& c : cases) {
        const auto r = Tablo(c.args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args) << r.err;
        // Every refusal, whether status 1 or 2, must explain itself on stderr.
        EXPECT_FALSE(r.err.empty());
    }
    // No case, not even one that fails late, leaves the output GIF behind.
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
