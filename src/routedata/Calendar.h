#pragma once
// The schedule calendar: for each day of the year a list of sound files that the controller plays at a
// chosen stop event (0 departure or 2 arrival). Kept in Calendar.xml of the work folder.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "routedata/PlayList.h"

namespace tablo {

class TSetup;

class TCalendar {
public:
    int Event = 2;

    void Clear();
    // Number of days whose playlist is not empty.
    int DaysWithFiles() const;
    // Null outside 1..12 / 1..31. Day 31 of February exists in the model.
    TPlayList* PlayList(int month, int day);
    const TPlayList* PlayList(int month, int day) const;
    // Replaces the day's files by the item texts, or clears the day when files is null.
    void Set(int month, int day, const std::vector<std::string>* files);

    // Walks the days with files in date order: Reset(), then Next() until it returns false.
    void Reset();
    bool Next();
    int CurrentMonth() const { return month_; }
    int CurrentDay() const { return day_; }
    // The current day's file paths joined without separator.
    std::string CurrentText() const;
    static std::string DayText(const TPlayList& list);
    // The current day's files concatenated into one file (see TPlayList::Concatenate).
    bool WriteCurrentSound(const std::filesystem::path& output, const std::string& baseDir) const;

    // Clears, then reads the file when it exists; paths pass through TSetup::ExpandPath. Raises TError
    // naming the file when it is damaged.
    void Load(const std::filesystem::path& path, const TSetup& setup);
    // Paths pass through TSetup::RelativePath.
    void Save(const std::filesystem::path& path, const TSetup& setup) const;

private:
    std::array<std::array<TPlayList, 31>, 12> days_;
    int month_ = 1;
    int day_ = 0;
};

}  // namespace tablo
