#pragma once
// The calendar window's grid of months and days, without the window: which days exist, the marks a drag
// leaves, the playlist the window shows for the marked days and the colour groups of the days with files.
#include <array>
#include <utility>

namespace tablo {

class TCalendar;

// [month - 1][day - 1]
using TCalendarMarks = std::array<std::array<bool, 31>, 12>;
using TCalendarGroups = std::array<std::array<int, 31>, 12>;

// False for 31 April, June, September and November and for 30 and 31 February (29 February exists).
bool CalendarDayExists(int month, int day);

// Marks (or unmarks) every day of the rectangle between two cells, given in any order; marking leaves out
// the days that do not exist.
void MarkCalendarDays(TCalendarMarks& marks, int month0, int day0, int month1, int day1, bool mark);

// The first marked day in date order whose playlist holds files, as {month, day}; {0, 0} when none.
std::pair<int, int> FirstMarkedDayWithFiles(const TCalendar& calendar, const TCalendarMarks& marks);

// The colour group (0..3) of every day with files, -1 for the others. Walking the days with files in date
// order, the group starts at 3 and moves on by one (modulo 4) whenever a day's files differ from those of
// the day with files before it, so that days in a row with the same files share a colour.
TCalendarGroups CalendarColourGroups(const TCalendar& calendar);

}  // namespace tablo
