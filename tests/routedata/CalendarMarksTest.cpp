/*
 * Tests the helpers around the calendar marks: whether a month and day pair exists, marking a drag
 * between two dates as a rectangle of days, grouping days into colours by changes of file list,
 * and finding the earliest marked day that has files. Both the mark and group tables are indexed
 * [month-1][day-1], while the helpers take one-based months and days.
 */
#include <gtest/gtest.h>

#include "routedata/Calendar.h"
#include "routedata/CalendarMarks.h"

using namespace tablo;

namespace {

// Files are taken by value so that Set gets a pointer to a vector that lives for the whole call.
void SetDay(TCalendar& cal, int month, int day, std::vector<std::string> files) { cal.Set(month, day, &files); }

TEST(CalendarMarks, DaysThatDoNotExist) {
    struct Case {
        int month, day;
        bool exists;
    };
    // 29 February counts as existing, and month 0 and day 32 must give false.
    for (const Case& c : {Case{2, 29, true}, Case{2, 30, false}, Case{2, 31, false}, Case{4, 31, false},
                          Case{6, 31, false}, Case{9, 31, false}, Case{11, 31, false}, Case{11, 30, true},
                          Case{12, 31, true}, Case{1, 31, true}, Case{0, 1, false}, Case{1, 32, false}})
        EXPECT_EQ(CalendarDayExists(c.month, c.day), c.exists) << c.month << "." << c.day;
}

TEST(CalendarMarks, DragOverEndOfFebruaryMarksOnlyThe29th) {
    TCalendarMarks marks{};
    // Dragging from 31 to 29 February covers days 29 to 31, but only the 29th exists, so [1][28]
    // alone is set.
    MarkCalendarDays(marks, 2, 31, 2, 29, true);
    EXPECT_TRUE(marks[1][28]);
    EXPECT_FALSE(marks[1][29]);
    EXPECT_FALSE(marks[1][30]);
    // A rectangle over two months, then unmarked in part.
    MarkCalendarDays(marks, 4, 30, 3, 31, true);
    EXPECT_TRUE(marks[2][29] && marks[2][30] && marks[3][29]);
    EXPECT_FALSE(marks[3][30]);
    // Unmarking day 30 of March and April clears only [2][29] and [3][29], so 31 March and 29
    // February stay marked.
    MarkCalendarDays(marks, 3, 30, 4, 30, false);
    EXPECT_FALSE(marks[2][29] || marks[3][29]);
    EXPECT_TRUE(marks[2][30] && marks[1][28]);
}

TEST(CalendarMarks, ColourGroupsFollowChangesOfFiles) {
    TCalendar cal;
    SetDay(cal, 3, 1, {"%0a.mp3"});
    SetDay(cal, 3, 2, {"%0a.mp3"});  // same files: same colour
    SetDay(cal, 3, 5, {"%0b.mp3"});
    SetDay(cal, 3, 6, {"%0a.mp3"});  // back to a: a new colour all the same
    SetDay(cal, 5, 1, {"%0c.mp3"});
    SetDay(cal, 6, 1, {"%0d.mp3"});  // the fifth change wraps round to 0
    SetDay(cal, 6, 2, {"%0a.mp3", "%0b.mp3"});
    // Days without files get -1; each change of file list in date order takes the next index,
    // modulo 4: a=0, a=0, b=1, a=2, c=3, d=0, a+b=1.
    const TCalendarGroups g = CalendarColourGroups(cal);
    EXPECT_EQ(g[2][0], 0);
    EXPECT_EQ(g[2][1], 0);
    EXPECT_EQ(g[2][2], -1);
    EXPECT_EQ(g[2][4], 1);
    EXPECT_EQ(g[2][5], 2);
    EXPECT_EQ(g[4][0], 3);
    EXPECT_EQ(g[5][0], 0);
    EXPECT_EQ(g[5][1], 1);
}

TEST(CalendarMarks, FirstMarkedDayWithFilesInDateOrder) {
    TCalendar cal;
    SetDay(cal, 7, 4, {"%0a.mp3"});
    SetDay(cal, 8, 1, {"%0b.mp3"});
    TCalendarMarks marks{};
    // No marks gives (0, 0).
    EXPECT_EQ(FirstMarkedDayWithFiles(cal, marks), std::make_pair(0, 0));
    marks[7][0] = marks[6][3] = marks[0][0] = true;  // 1 August, 4 July, 1 January (no files)
    // 1 January has no files, and 4 July comes before 1 August, so (7, 4) comes back one-based.
    EXPECT_EQ(FirstMarkedDayWithFiles(cal, marks), std::make_pair(7, 4));
}

}  // namespace
