/*
 * Parses and writes the schedule suffix of video playlist lines, and keeps an owning list of such
 * items with loading and saving. A line "file!days" splits at its last '!' into the file and
 * comma-separated day intervals. Each day interval holds two four-digit numbers and then, after
 * one skipped character, time intervals ended by ';' or ')'. Each time interval is two four-digit
 * numbers with an optional count after position 8. The Text functions rebuild the same form.
 * PlayableVideoFile keeps a relative name inside its folder and picks the images or video folder
 * by extension. TVideoPlayList reads UTF-16 or Windows-1251 files line by line and writes
 * TextForm.
 */
#include "routedata/VideoPlaylist.h"

#include <optional>

#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace tablo {
namespace {

// A run of decimal digits that fits 16 bits; anything else (empty, sign, blank) is not a number.
std::optional<uint16_t> Number16(std::string_view text) {
    // At most five digits, so v (99999 at most) cannot overflow before the 0xFFFF check.
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(v);
}

std::string_view Slice(std::string_view text, size_t pos, size_t len) {
    // Returns empty past the end, where substr would throw; Number16 then refuses it.
    return pos >= text.size() ? std::string_view() : text.substr(pos, len);
}

std::string Pad4(uint16_t v) {
    std::string s = std::to_string(v);
    // 7 becomes "0007", matching the fixed four-character fields the parsers read.
    if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
    return s;
}

bool IsIntervalChar(char c) {
    return (c >= '0' && c <= '9') || c == ',' || c == '(' || c == ')' || c == ';' || c == ':';
}

}  // namespace

TTimePlayInterval ParseTimeInterval(std::string_view text) {
    TTimePlayInterval t;
    const auto from = Number16(Slice(text, 0, 4));
    const auto to = Number16(Slice(text, 4, 4));
    // The count stays kNoValue when the text stops after the two numbers. "08001200:3" gives 800,
    // 1200 and 3, while "08001200" gives no count.
    std::optional<uint16_t> count = kNoValue;
    if (text.size() >= 9) count = Number16(text.substr(9));
    // Any unreadable part yields a default-constructed interval rather than a partial one.
    if (!from || !to || !count) return t;
    t.from = *from;
    t.to = *to;
    t.count = *count;
    return t;
}

TDayInterval ParseDayInterval(std::string_view text) {
    TDayInterval d;
    const auto from = Number16(Slice(text, 0, 4));
    const auto to = Number16(Slice(text, 4, 4));
    if (from && to) {
        d.from = *from;
        d.to = *to;
    }
    // Nine characters or fewer means there is no time list after the two numbers.
    if (text.size() <= 9) return d;
    std::string_view rest = text.substr(9);
    while (!rest.empty()) {
        // Example: "01010131(08001200;13001400:2)" leaves "08001200;13001400:2)". The first piece
        // ends at ';', and the second, with no ';' left, ends at ')'.
        size_t end = rest.find(';');
        if (end == std::string_view::npos) end = rest.find(')');
        // A damaged line without a closing separator: the rest is the last interval.
        if (end == std::string_view::npos) end = rest.size();
        d.times.push_back(ParseTimeInterval(rest.substr(0, end)));
        rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
    }
    return d;
}

std::string TimeIntervalText(const TTimePlayInterval& t) {
    std::string s;
    // When from is unset, both from and to are dropped; the count is written only when set.
    if (t.from != kNoValue) s = Pad4(t.from) + Pad4(t.to);
    if (t.count != kNoValue) s += ":" + std::to_string(t.count);
    return s;
}

std::string DayIntervalText(const TDayInterval& d) {
    std::string s;
    if (d.from != kNoValue) s = Pad4(d.from) + Pad4(d.to);
    if (!d.times.empty()) {
        s += "(";
        for (size_t i = 0; i < d.times.size(); ++i) {
            if (i) s += ";";
            s += TimeIntervalText(d.times[i]);
        }
        s += ")";
    }
    return s;
}

TVideoPlaylistItem::TVideoPlaylistItem(std::string_view text) {
    const size_t bang = text.rfind('!');
    // The text splits only when everything after the last '!' is non-empty and made of interval
    // characters; "clip!.avi" stays a whole file name.
    bool split = bang != std::string_view::npos && bang + 1 < text.size();
    if (split)
        for (char c : text.substr(bang + 1))
            if (!IsIntervalChar(c)) split = false;
    if (!split) {
        file = std::string(text);
        return;
    }
    file = std::string(text.substr(0, bang));
    std::string_view rest = text.substr(bang + 1);
    while (true) {
        const size_t comma = rest.find(',');
        // Each comma starts a new day; a trailing comma adds a day parsed from empty text.
        days.push_back(ParseDayInterval(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
}

std::string TVideoPlaylistItem::TextWithName(std::string_view name) const {
    // The given name replaces file in the output, so callers can write another name with the same
    // schedule.
    std::string s(name);
    if (!days.empty()) {
        s += "!";
        for (size_t i = 0; i < days.size(); ++i) {
            if (i) s += ",";
            s += DayIntervalText(days[i]);
        }
    }
    return s;
}

bool VideoNameStaysInFolder(std::string_view file) {
    size_t start = 0;
    // Runs up to and including file.size(), so the last segment is checked too; segments split at
    // either slash, and only an exact ".." refuses the name.
    while (start <= file.size()) {
        size_t end = file.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = file.size();
        if (file.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string PlayableVideoFile(std::string_view name, std::string_view videoDir, std::string_view imagesDir) {
    static const char* const kSlides[] = {".jpg", ".jpeg", ".png", ".bmp"};
    static const char* const kVideos[] = {".avi", ".mp4", ".mpg", ".mpeg", ".wmv",  ".mkv",
                                          ".mov", ".m4v", ".3gp", ".flv",  ".webm", ".vob"};
    // One leading backslash is tolerated; a second one, a forward slash, a drive colon, a ".."
    // segment or an empty file name all refuse the name.
    if (!name.empty() && name.front() == '\\') name.remove_prefix(1);
    if (name.empty() || name.front() == '\\' || name.front() == '/' || name.find(':') != std::string_view::npos ||
        !VideoNameStaysInFolder(name) || ExtractFileName(name).empty())
        return {};
    // Lower-cased, so ".JPG" matches; an unknown extension leaves the folder empty and gives an
    // empty result.
    const std::string ext = LowerCase(ExtractFileExt(name));
    auto among = [&](const auto& list) {
        for (const char* e : list)
            if (ext == e) return true;
        return false;
    };
    const std::string_view folder = among(kSlides) ? imagesDir : among(kVideos) ? videoDir : std::string_view();
    if (folder.empty()) return {};
    return JoinPath(folder, name);
}

int TVideoPlayList::Add(std::string_view text) {
    items_.push_back(std::make_unique<TVideoPlaylistItem>(text));
    return Count() - 1;
}

int TVideoPlayList::Insert(std::unique_ptr<TVideoPlaylistItem> item, int index) {
    // index == Count() appends; a null item or a bad index returns -1 and nothing changes.
    if (!item || index < 0 || index > Count()) return -1;
    items_.insert(items_.begin() + index, std::move(item));
    return index;
}

void TVideoPlayList::Assign(const TVideoPlayList& other) {
    // Without this guard, clearing first would destroy the source.
    if (this == &other) return;
    items_.clear();
    // Copies are rebuilt by parsing each item's Text(), so no item is shared between the lists.
    for (const auto& item : other.items_) Add(item->Text());
}

TVideoPlaylistItem* TVideoPlayList::Item(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

std::unique_ptr<TVideoPlaylistItem> TVideoPlayList::Remove(int index) {
    // Ownership moves to the caller; an out-of-range index returns null.
    if (index < 0 || index >= Count()) return nullptr;
    auto item = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    return item;
}

std::vector<std::string> TVideoPlayList::Texts() const {
    std::vector<std::string> out;
    for (const auto& item : items_) out.push_back(item->Text());
    return out;
}

std::string TVideoPlayList::TextForm(const std::string& folder, const TVideoNamer& namer) const {
    std::string out;
    for (const auto& item : items_) {
        if (namer)
            out += item->TextWithName(VideoNameStaysInFolder(item->file) ? namer(folder + item->file) : std::string());
        else
            out += item->Text();
        out += "\r\n";
    }
    return out;
}

void TVideoPlayList::LoadFile(const std::filesystem::path& path) {
    std::string bytes = ReadFileBytes(path);
    // The compiled playlists are UTF-16; the playlist window's files are Windows-1251.
    const bool utf16 =
        (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) ||
        (bytes.size() >= 2 && bytes[1] == '\0');
    if (utf16) {
        std::u16string u;
        // Bytes are paired little-endian; an odd trailing byte is ignored.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            u.push_back(
                static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
        // The byte order mark is dropped so that it does not end up in the first line.
        if (!u.empty() && u[0] == 0xFEFF) u.erase(0, 1);
        bytes = Utf16ToCp1251(u);
    }
    // The list is cleared only after the file has been read and converted.
    Clear();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Handles both CRLF and LF endings; empty lines add no item.
        if (!line.empty()) Add(line);
        start = end + 1;
    }
}

void TVideoPlayList::SaveFile(const std::filesystem::path& path) const { WriteFileAtomic(path, TextForm()); }

}  // namespace tablo
