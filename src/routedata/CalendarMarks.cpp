/*
 * Selection and colouring helpers over a TCalendar's day grid.
 */
#include "routedata/CalendarMarks.h"

#include <algorithm>
#include <string>

#include "routedata/Calendar.h"

namespace tablo {

bool CalendarDayExists(int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    // February always allows day 29.
    if (month == 2) return day <= 29;
    if (month == 4 || month == 6 || month == 9 || month == 11) return day <= 30;
    return true;
}

void MarkCalendarDays(TCalendarMarks& marks, int month0, int day0, int month1, int day1, bool mark) {
    const int m0 = std::clamp(std::min(month0, month1), 1, 12), m1 = std::clamp(std::max(month0, month1), 1, 12);
    const int d0 = std::clamp(std::min(day0, day1), 1, 31), d1 = std::clamp(std::max(day0, day1), 1, 31);
    // This marks the block of months m0..m1 by days d0..d1, not a date span: (3, 28)–(4, 2) marks
    // days 2..28 of both March and April. Unmarking also clears days that a month lacks.
    for (int m = m0; m <= m1; ++m)
        for (int d = d0; d <= d1; ++d)
            if (!mark || CalendarDayExists(m, d)) marks[m - 1][d - 1] = mark;
}

std::pair<int, int> FirstMarkedDayWithFiles(const TCalendar& calendar, const TCalendarMarks& marks) {
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d)
            if (marks[m - 1][d - 1] && calendar.PlayList(m, d)->Count() > 0) return {m, d};
    return {0, 0};
}

TCalendarGroups CalendarColourGroups(const TCalendar& calendar) {
    TCalendarGroups groups;
    for (auto& month : groups) month.fill(-1);
    int group = 3;
    std::string previous;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d) {
            const TPlayList& list = *calendar.PlayList(m, d);
            if (list.Count() == 0) continue;
            std::string text = TCalendar::DayText(list);
            // group starts at 3, so the first day with files gets 0. Each change of text advances
            // it modulo 4. Days without files stay -1 and do not break a run, so texts A, A, B, A
            // give 0, 0, 1, 2.
            if (text != previous) group = (group + 1) % 4;
            previous = std::move(text);
            groups[m - 1][d - 1] = group;
        }
    return groups;
}

}  // namespace tablo
