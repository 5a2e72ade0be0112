/*
 * Tests TCalendar loading, saving, iterating and writing sounds, using a temporary directory as
 * the work directory. The fixture's TSetup points WorkDir at that directory, so Load resolves
 * relative file paths against it and Save writes them back relative. After Load or Set, Reset and
 * then Next walk only the days that have files, in date order, and the Current accessors read the
 * day reached.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/Setup.h"
#include "core/Xml.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "routedata/Calendar.h"

using namespace tablo;

namespace {

struct CalendarFixture : ::testing::Test {
    test::TempDir dir;
    DeviceProfile profile;
    TSetup setup{profile, "\\prog", NullReporter()};
    // ".\\" paths must resolve inside the temp dir for the path checks and sound files to line up.
    CalendarFixture() { setup.WorkDir = StoredPath(dir.path()); }
};

TEST_F(CalendarFixture, RoundTripDropsMonthsAndDaysOutOfRange) {
    // The input mixes valid days with day 0, 32 and "zz", months 13 and 0, and the short element
    // names M, D and F, which the results show are read like the long ones.
    test::WriteFile(dir / "Calendar.xml",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<Calendar>"
                    "<Month Number=\"2\"><Day Number=\"31\"><File path=\".\\a.mp3\"/></Day>"
                    "<Day Number=\"0\"><File path=\"x\"/></Day><Day Number=\"32\"><File path=\"x\"/></Day>"
                    "<Day Number=\"zz\"><File path=\"x\"/></Day></Month>"
                    "<Month Number=\"13\"><Day Number=\"1\"><File path=\"x\"/></Day></Month>"
                    "<Month Number=\"0\"><Day Number=\"1\"><File path=\"x\"/></Day></Month>"
                    "<M Number=\"1\"><D Number=\"5\"><F path=\".\\b.mp3\"/><F path=\"/abs/c.mp3\"/></D></M>"
                    "</Calendar>");
    TCalendar cal;
    cal.Event = 0;
    cal.Load(dir / "Calendar.xml", setup);
    // With no Event attribute, Load sets Event to 2 and overwrites the 0 set before it.
    EXPECT_EQ(cal.Event, 2);  // no Event attribute
    // Only 31 February and 5 January are kept; 31 February survives loading even though it does
    // not exist.
    EXPECT_EQ(cal.DaysWithFiles(), 2);
    EXPECT_EQ(cal.PlayList(2, 31)->Item(0).Path(), setup.WorkDir + "\\a.mp3");
    EXPECT_EQ(cal.PlayList(13, 1), nullptr);
    EXPECT_EQ(cal.PlayList(1, 0), nullptr);

    // The iterator walks in date order and stops only at days with files.
    cal.Reset();
    ASSERT_TRUE(cal.Next());
    EXPECT_EQ(cal.CurrentMonth(), 1);
    EXPECT_EQ(cal.CurrentDay(), 5);
    // The day's paths are joined with no separator, and the absolute path is kept unchanged.
    EXPECT_EQ(cal.CurrentText(), setup.WorkDir + "\\b.mp3/abs/c.mp3");
    ASSERT_TRUE(cal.Next());
    EXPECT_EQ(cal.CurrentMonth(), 2);
    EXPECT_EQ(cal.CurrentDay(), 31);
    EXPECT_FALSE(cal.Next());

    cal.Event = 0;
    // Save writes months and days in ascending order, uses the long element names, and turns paths
    // under WorkDir back into ".\\" form.
    cal.Save(dir / "out.xml", setup);
    const TXmlDocument doc = TXmlDocument::LoadFile(dir / "out.xml");
    EXPECT_EQ(doc.Root().OuterXml(),
              "<Calendar Event=\"0\">"
              "<Month Number=\"1\"><Day Number=\"5\"><File path=\".\\b.mp3\"/><File path=\"/abs/c.mp3\"/></Day></Month>"
              "<Month Number=\"2\"><Day Number=\"31\"><File path=\".\\a.mp3\"/></Day></Month>"
              "</Calendar>");
    TCalendar back;
    back.Load(dir / "out.xml", setup);
    EXPECT_EQ(back.Event, 0);
    EXPECT_EQ(*back.PlayList(1, 5), *cal.PlayList(1, 5));
}

TEST_F(CalendarFixture, MissingFileIsEmptyAndDamagedFilesAreReported) {
    TCalendar cal;
    const std::vector<std::string> files{"%0.\\x.mp3"};
    cal.Set(3, 8, &files);
    // The file does not exist yet: Load empties the calendar, including the day set just before,
    // without throwing.
    cal.Load(dir / "Calendar.xml", setup);
    EXPECT_EQ(cal.DaysWithFiles(), 0);

    // Truncated XML, a wrong root, a non-numeric Event and an Event of 7 must each throw a TError
    // whose message names the file.
    for (const char* bad : {"<Calendar><Month", "<Other/>", "<Calendar Event=\"x\"/>", "<Calendar Event=\"7\"/>"}) {
        SCOPED_TRACE(bad);
        test::WriteFile(dir / "Calendar.xml", bad);
        try {
            cal.Load(dir / "Calendar.xml", setup);
            FAIL();
        } catch (const TError& e) {
            EXPECT_NE(std::string(e.what()).find("Calendar.xml"), std::string::npos) << e.what();
        }
    }
}

TEST_F(CalendarFixture, SetAndConcatenatedDaySound) {
    // Files of 2 and 3 bytes make "12345" show both the order and that nothing is put between
    // them.
    test::WriteFile(dir / "a.wav", "12");
    test::WriteFile(dir / "b.wav", "345");
    TCalendar cal;
    const std::vector<std::string> files{"%0.\\a.wav", "%0.\\b.wav"};
    cal.Set(12, 31, &files);
    // Month 13 does not exist, so Set leaves the calendar unchanged.
    cal.Set(13, 1, &files);  // ignored
    EXPECT_EQ(cal.DaysWithFiles(), 1);
    cal.Reset();
    ASSERT_TRUE(cal.Next());
    ASSERT_TRUE(cal.WriteCurrentSound(dir / "day.mp3", setup.WorkDir));
    EXPECT_EQ(test::ReadFile(dir / "day.mp3"), "12345");
    // A null list clears the day.
    cal.Set(12, 31, nullptr);
    EXPECT_EQ(cal.DaysWithFiles(), 0);
}

}  // namespace
