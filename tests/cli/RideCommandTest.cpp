// `tablo ride` on the compiled demo: the timeline, the board pictures, a sound taken off the disk, and
// the refusals.
#include <gtest/gtest.h>

#include <regex>

#include "RunTablo.h"
#include "TestSupport.h"

using namespace tablo;

namespace {

namespace fs = std::filesystem;

// Each test gets its own compiled flash disk: the constructor compiles Demo.prj into it with
// --yes, so no question is asked.
struct RideDemo : test::DemoProgramTest {
    fs::path disk = dir / "disk";
    RideDemo() {
        fs::create_directories(disk);
        // EXPECT, not ASSERT, because gtest's ASSERT cannot be used in a constructor; if compile
        // fails, the tests below fail on their own checks.
        const auto r = Tablo({"compile", (work / "Demo.prj").string(), "--out", disk.string(), "--yes"});
        EXPECT_EQ(r.status, 0) << r.err;
    }
    test::RunResult Ride(std::vector<std::string> more) const {
        // Group 0, route 0 and direction 0 are fixed here; callers only add options.
        std::vector<std::string> args = {"ride", disk.string(), "--group", "0", "--route", "0", "--direction", "0"};
        args.insert(args.end(), more.begin(), more.end());
        return Tablo(args);
    }
};

}  // namespace

TEST_F(RideDemo, PrintsTheTimelineAndDrawsTheBoards) {
    const fs::path png = dir / "png";
    auto r = Ride({"--png", png.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The first line gives time, coordinates to six decimals, the stop, the trigger and the event,
    // then the program each board shows.
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex("^00:00:00  53\\.\\d{6} 27\\.\\d{6}  остановка 0 «Каменная Горка»  начало → событие 0000 "
                          "\\(отправка к остановке\\)\n  табло 0: 001/000/00000\n")))
        << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n\\d\\d:\\d\\d:\\d\\d  [0-9. ]+  остановка 1 «Кунцевщина»  вход "
                                                    "→ событие \\d{4} \\(остановка\\)\n")))
        << r.out;
    EXPECT_EQ(r.out.find("Замечания"), std::string::npos) << r.out;
    // The PNG names are the four-digit event number from the timeline, then the board number.
    for (const char* f : {"0000-tablo-0.png", "0000-tablo-3.png", "0001-tablo-1.png"})
        EXPECT_EQ(test::ReadFile(png / f).substr(0, 8), "\x89PNG\r\n\x1a\n") << f;

    // A sound taken off the disk is marked where it plays.
    std::smatch m;
    // Captures the first sound path that ride prints, relative to the disk root.
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("  звук: (Sounds/[^\n]+)\n")));
    const std::string sound = m[1];
    fs::remove(disk / sound);
    r = Ride({});
    EXPECT_EQ(r.status, 0) << r.err;
    // After the file is removed from the disk the ride still succeeds, but the timeline marks that
    // sound as missing.
    EXPECT_NE(r.out.find("  звук: " + sound + " — нет на диске\n"), std::string::npos) << r.out;
}

TEST_F(RideDemo, RefusesWhatIsNotThere) {
    auto r = Tablo({"ride", disk.string(), "--group", "0", "--route", "9", "--direction", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("нет маршрута 9"), std::string::npos) << r.err;
    r = Tablo({"ride", (dir / "none").string(), "--group", "0", "--route", "0", "--direction", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Папка флэш-диска не найдена"), std::string::npos) << r.err;
    // Without --group the call is a usage error with status 2, and --speed 0 is refused the same
    // way; a missing route or disk folder gives 1.
    r = Tablo({"ride", disk.string(), "--route", "0", "--direction", "0"});
    EXPECT_EQ(r.status, 2);
    r = Ride({"--speed", "0"});
    EXPECT_EQ(r.status, 2);
}
