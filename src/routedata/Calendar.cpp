/*
 * Keeps a 12 by 31 grid of playlists and moves it to and from the Calendar XML file. It walks the
 * non-empty days in date order through the month_/day_ cursor, which Reset and Next move and
 * CurrentText and WriteCurrentSound read. Load parses into a separate calendar and moves the
 * result in only after the whole file has been read. Save writes months and days only where a
 * playlist has items.
 */
#include "routedata/Calendar.h"

#include <optional>

#include "core/Setup.h"
#include "core/Xml.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace tablo {
namespace {

// The Number attribute of a month or day element when it lies in 1..hi; other elements are skipped.
std::optional<int> NumberIn(const TXmlNode& node, int hi) {
    // Month and day elements both use this. For example, a month with Number="13" or with no
    // number yields nullopt, and the caller skips that element together with all its children.
    const auto text = node.Attribute("Number");
    if (!text) return std::nullopt;
    const auto v = ParseInt(*text);
    if (!v || *v < 1 || *v > hi) return std::nullopt;
    return *v;
}

}  // namespace

void TCalendar::Clear() {
    for (auto& month : days_)
        for (auto& day : month) day.Clear();
}

int TCalendar::DaysWithFiles() const {
    int n = 0;
    for (const auto& month : days_)
        for (const auto& day : month) n += day.Empty() ? 0 : 1;
    return n;
}

TPlayList* TCalendar::PlayList(int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return nullptr;
    return &days_[static_cast<size_t>(month - 1)][static_cast<size_t>(day - 1)];
}

const TPlayList* TCalendar::PlayList(int month, int day) const {
    // Reuses the non-const range check; the calendar itself is not modified.
    return const_cast<TCalendar*>(this)->PlayList(month, day);
}

void TCalendar::Set(int month, int day, const std::vector<std::string>* files) {
    TPlayList* list = PlayList(month, day);
    if (!list) return;
    list->Clear();
    if (files)
        for (const auto& f : *files) list->Add(f);
}

void TCalendar::Reset() {
    month_ = 1;
    day_ = 0;
}

bool TCalendar::Next() {
    while (month_ <= 12) {
        // day_ starts at 0, so the first call looks at 1 January, and every month is scanned
        // through day 31. After the last day month_ ends at 13 and day_ at 0, so later calls
        // return false at once and CurrentText returns an empty string.
        if (++day_ > 31) {
            day_ = 0;
            ++month_;
            continue;
        }
        if (!days_[static_cast<size_t>(month_ - 1)][static_cast<size_t>(day_ - 1)].Empty()) return true;
    }
    return false;
}

std::string TCalendar::DayText(const TPlayList& list) {
    std::string s;
    for (const auto& item : list.Items()) s += item.Path();
    return s;
}

std::string TCalendar::CurrentText() const {
    const TPlayList* list = PlayList(month_, day_);
    return list ? DayText(*list) : std::string();
}

bool TCalendar::WriteCurrentSound(const std::filesystem::path& output, const std::string& baseDir) const {
    const TPlayList* list = PlayList(month_, day_);
    return list && list->Concatenate(output, baseDir);
}

void TCalendar::Load(const std::filesystem::path& path, const TSetup& setup) {
    // The calendar is cleared and reset before the existence check, so a missing file leaves an
    // empty calendar with Event 2.
    Clear();
    Event = 2;
    Reset();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    TXmlDocument doc = TXmlDocument::LoadFile(path);
    TXmlNode root = doc.Root("Calendar");
    if (!root) throw TError(PathForMessage(path) + ": нет корневого элемента Calendar");
    TCalendar loaded;
    try {
        const long long ev = root.ReadIntEM("Event", 2);
        if (ev < 0 || ev > 2) throw TXmlFormatError("атрибут Event: ожидается число от 0 до 2");
        loaded.Event = static_cast<int>(ev);
    } catch (const TError& e) {
        // Format errors in Event are rethrown with the file's path in front.
        throw TError(PathForMessage(path) + ": " + e.what());
    }
    for (const TXmlNode& month : root.Children()) {
        const auto m = NumberIn(month, 12);
        if (!m) continue;
        for (const TXmlNode& day : month.Children()) {
            const auto d = NumberIn(day, 31);
            if (!d) continue;
            TPlayList& list = *loaded.PlayList(*m, *d);
            for (const TXmlNode& file : day.Children()) {
                const std::string p = file.ReadText("path");
                // Empty paths are dropped; each kept path is expanded and prefixed with "%0".
                if (!p.empty()) list.Add("%0" + setup.ExpandPath(p));
            }
        }
    }
    days_ = std::move(loaded.days_);
    Event = loaded.Event;
}

void TCalendar::Save(const std::filesystem::path& path, const TSetup& setup) const {
    TXmlDocument doc = TXmlDocument::Create("Calendar");
    TXmlNode root = doc.Root();
    root.SetAttribute("Event", Event);
    for (int m = 1; m <= 12; ++m) {
        TXmlNode month;
        for (int d = 1; d <= 31; ++d) {
            const TPlayList& list = *PlayList(m, d);
            if (list.Empty()) continue;
            if (!month) {
                month = root.AppendChild("Month");
                month.SetAttribute("Number", m);
            }
            TXmlNode day = month.AppendChild("Day");
            day.SetAttribute("Number", d);
            for (const auto& item : list.Items())
                if (item.Kind() == pkFile)
                    day.AppendChild("File").SetAttribute("path", setup.RelativePath(item.Path()));
        }
    }
    doc.SaveFile(path);
}

}  // namespace tablo
