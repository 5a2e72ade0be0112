/*
 * Checks the video playlist. An item's text form is a file name, then after the last "!" a list of
 * day intervals, each with optional time intervals and play counts; items parse on construction
 * and Text() writes them back in normalised form. The list supports adding, inserting, removing
 * and copying, and it renders to device names through a caller-supplied namer. It saves and loads
 * playlist files in single-byte or UTF-16 form. PlayableVideoFile keeps a played name inside the
 * video or slide folder.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Error.h"
#include "platform/Text.h"
#include "routedata/VideoPlaylist.h"

using namespace tablo;

namespace {

TEST(VideoPlaylistItem, TextFormRoundTrips) {
    struct Case {
        const char* in;
        const char* file;
        const char* out;
    };
    // "060108" keeps from 0601 and reads the short "to" as 0008. "0601" is too short and falls
    // back to 01011231. A non-digit means the whole text is the file name.
    const Case cases[] = {
        {"clip.avi", "clip.avi", "clip.avi"},
        {"\\clip.avi!01011231(00002400:1)", "\\clip.avi", "\\clip.avi!01011231(00002400:1)"},
        {"a.avi!06010831", "a.avi", "a.avi!06010831"},
        {"a.avi!06010831,09011231(08001200;13001800:2)", "a.avi", "a.avi!06010831,09011231(08001200;13001800:2)"},
        // "!" inside a file name survives; only the last "!" followed by interval characters splits.
        {"my!clip.avi", "my!clip.avi", "my!clip.avi"},
        {"a!b.avi!06010831", "a!b.avi", "a!b.avi!06010831"},
        {"clip!", "clip!", "clip!"},
        // Fewer than eight digits: numbers from the characters present, else the defaults.
        {"x.avi!060108", "x.avi", "x.avi!06010008"},
        {"x.avi!0601", "x.avi", "x.avi!01011231"},
        {"x.avi!06ab0831", "x.avi!06ab0831", "x.avi!06ab0831"},  // not an interval list
        {"x.avi!06,0601", "x.avi", "x.avi!01011231,01011231"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const TVideoPlaylistItem item(c.in);
        EXPECT_EQ(item.file, c.file);
        EXPECT_EQ(item.Text(), c.out);
    }
}

TEST(VideoPlaylistItem, IntervalParser) {
    // Days are MMDD and times HHMM, held as plain numbers, so 0101 becomes 101.
    const TDayInterval d = ParseDayInterval("01011231(08001200;13001800:2;0900:5)");
    EXPECT_EQ(d.from, 101);
    EXPECT_EQ(d.to, 1231);
    ASSERT_EQ(d.times.size(), 3u);
    EXPECT_EQ(d.times[0], (TTimePlayInterval{800, 1200, kNoValue}));
    EXPECT_EQ(d.times[1], (TTimePlayInterval{1300, 1800, 2}));
    EXPECT_EQ(d.times[2], (TTimePlayInterval{}));  // "0900:5" has no "to": defaults, no count

    // Bad counts leave the defaults.
    for (const char* bad : {"08001200:", "08001200:x", "0800x200:1", "08001200:70000", "08001200:-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ParseTimeInterval(bad), (TTimePlayInterval{0, 2400, kNoValue}));
    }
    EXPECT_EQ(ParseTimeInterval("08001200:15"), (TTimePlayInterval{800, 1200, 15}));

    // A damaged line without a closing ")" still ends; its last interval is kept.
    const TDayInterval cut = ParseDayInterval("01011231(08001200;1300");
    ASSERT_EQ(cut.times.size(), 2u);
    EXPECT_EQ(cut.times[0].from, 800);

    // Intervals whose "from" is unset are written without their numbers.
    TDayInterval open;
    open.from = kNoValue;
    open.times.push_back({kNoValue, 0, 3});
    EXPECT_EQ(DayIntervalText(open), "(:3)");
}

TEST(VideoPlayList, ListOperationsAndDeviceNames) {
    TVideoPlayList list;
    // Add returns the new index. Insert accepts positions up to Count and returns -1 beyond that.
    // Item returns nullptr outside the range, and Remove hands the item back.
    EXPECT_EQ(list.Add("\\a.avi!01011231(00002400:1)"), 0);
    EXPECT_EQ(list.Add("\\..\\secret.avi"), 1);
    EXPECT_EQ(list.Add("\\b.jpg"), 2);
    EXPECT_EQ(list.Insert(std::make_unique<TVideoPlaylistItem>("c.avi"), 4), -1);
    EXPECT_EQ(list.Insert(std::make_unique<TVideoPlaylistItem>("c.avi"), 3), 3);
    EXPECT_EQ(list.Item(4), nullptr);
    EXPECT_EQ(list.Item(-1), nullptr);
    auto removed = list.Remove(3);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->file, "c.avi");

    TVideoPlayList copy = list;
    EXPECT_EQ(copy.Texts(), list.Texts());
    // The copy is independent: deleting from it leaves the original with 3 items.
    copy.Delete(0);
    EXPECT_EQ(list.Count(), 3);

    EXPECT_EQ(list.TextForm(), "\\a.avi!01011231(00002400:1)\r\n\\..\\secret.avi\r\n\\b.jpg\r\n");
    std::vector<std::string> asked;
    const auto namer = [&](const std::string& path) {
        asked.push_back(path);
        return path == "D:\\Video\\a.avi" ? std::string("V0001.AVI") : std::string();
    };
    // The namer gets the folder joined with the item's file. An empty answer, or a name refused as
    // leaving the folder, writes an empty line, and the item's intervals follow the device name.
    EXPECT_EQ(list.TextForm("D:\\Video", namer), "V0001.AVI!01011231(00002400:1)\r\n\r\n\r\n");
    // The name that leaves its folder is never looked up.
    EXPECT_EQ(asked, (std::vector<std::string>{"D:\\Video\\a.avi", "D:\\Video\\b.jpg"}));
}

TEST(VideoPlayList, PlaylistFiles) {
    test::TempDir dir;
    TVideoPlayList list;
    list.Add(Cp("\\ролик.avi!06010831"));
    list.Add("\\b.avi");
    list.SaveFile(dir / "a.pls");
    EXPECT_EQ(test::ReadFile(dir / "a.pls"), Cp("\\ролик.avi!06010831\r\n\\b.avi\r\n"));
    TVideoPlayList back;
    back.Add("old");
    // LoadFile replaces the earlier contents, so "old" is gone.
    back.LoadFile(dir / "a.pls");
    EXPECT_EQ(back.Texts(), list.Texts());

    // A compiled playlist (UTF-16) reads too; empty lines are skipped.
    test::WriteFile(dir / "P001.pls", Cp1251ToUtf16LE("V1.AVI!06010831\r\n\r\nV2.AVI\r\n"));
    back.LoadFile(dir / "P001.pls");
    EXPECT_EQ(back.Texts(), (std::vector<std::string>{"V1.AVI!06010831", "V2.AVI"}));
    EXPECT_THROW(back.LoadFile(dir / "missing.pls"), TError);
}

}  // namespace

// Video extensions go to the Video folder and images to Slides, in any letter case. Parent steps
// that escape, network, drive and forward-slash paths, other or missing extensions, empty names
// and an empty video folder are all refused.
TEST(VideoPlayList, PlayableFileStaysInTheVideoOrSlideFolder) {
    const struct {
        const char* name;
        const char* expected;  // empty: refused
    } cases[] = {
        {"\\clip.avi", "\\w\\Video\\clip.avi"},
        {"sub\\Clip.MP4", "\\w\\Video\\sub\\Clip.MP4"},
        {"\\slide.JPG", "\\w\\Slides\\slide.JPG"},
        {"\\pic.png", "\\w\\Slides\\pic.png"},
        {"..\\clip.avi", ""},
        {"\\a\\..\\..\\clip.avi", ""},
        {"\\\\server\\share\\clip.avi", ""},
        {"C:\\Video\\clip.avi", ""},
        {"/etc/clip.avi", ""},
        {"\\run.sh", ""},
        {"\\setup.exe", ""},
        {"\\clip.avi.desktop", ""},
        {"\\noext", ""},
        {"", ""},
        {"\\", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayableVideoFile(c.name, "\\w\\Video", "\\w\\Slides"), c.expected) << c.name;
    EXPECT_EQ(PlayableVideoFile("\\clip.avi", "", "\\w\\Slides"), "");
}
