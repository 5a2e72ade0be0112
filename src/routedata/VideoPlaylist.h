#pragma once
// Video playlists of a route and of its stops: each entry names a video or slide file and may restrict
// its playing to date ranges of the year and time ranges of the day. The one-line text form
//   file!01011231(00002400:1),06010831
// is used in route files, in playlist files (.pls) and, with device names, in the compiled playlists.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tablo {

constexpr uint16_t kNoValue = 0xFFFF;

struct TTimePlayInterval {
    uint16_t from = 0;  // hours * 100 + minutes
    uint16_t to = 2400;
    uint16_t count = kNoValue;  // the number after ":"; kNoValue = none
    friend bool operator==(const TTimePlayInterval&, const TTimePlayInterval&) = default;
};

struct TDayInterval {
    uint16_t from = 101;  // month * 100 + day
    uint16_t to = 1231;
    std::vector<TTimePlayInterval> times;
    friend bool operator==(const TDayInterval&, const TDayInterval&) = default;
};

TTimePlayInterval ParseTimeInterval(std::string_view text);
TDayInterval ParseDayInterval(std::string_view text);
std::string TimeIntervalText(const TTimePlayInterval& t);
std::string DayIntervalText(const TDayInterval& d);

class TVideoPlaylistItem {
public:
    TVideoPlaylistItem() = default;
    // Parses the text form. The file is split off at the last "!" that is followed only by interval
    // characters, so a file name holding "!" survives.
    explicit TVideoPlaylistItem(std::string_view text);

    std::string file;
    std::vector<TDayInterval> days;

    // The text form with the file replaced by another name (the device name when compiling).
    std::string Text() const { return TextWithName(file); }
    std::string TextWithName(std::string_view name) const;
};

// Gives the device name of an existing file (stored path), empty when the file does not exist.
using TVideoNamer = std::function<std::string(const std::string& storedPath)>;

// Whether a stored name taken from a playlist stays inside the folder it is relative to (no ".."
// component).
bool VideoNameStaysInFolder(std::string_view file);

// The stored path of the file a playlist entry names, for playing it on the desktop: a slide (".jpg",
// ".jpeg", ".png", ".bmp") under imagesDir, a video (".avi", ".mp4", ".mpg", ".mpeg", ".wmv", ".mkv", ".mov",
// ".m4v", ".3gp", ".flv", ".webm", ".vob") under videoDir, the extension compared case-insensitively. The
// name may begin with one "\" (as the playlist window stores it) and may name a subfolder. Empty - the
// entry is not played - for a drive, UNC or absolute form, a ".." component, any other extension or an
// empty folder: a playlist from elsewhere never makes the desktop open anything outside the two folders.
std::string PlayableVideoFile(std::string_view name, std::string_view videoDir, std::string_view imagesDir);

class TVideoPlayList {
public:
    TVideoPlayList() = default;
    TVideoPlayList(const TVideoPlayList& other) { Assign(other); }
    TVideoPlayList& operator=(const TVideoPlayList& other) {
        if (this != &other) Assign(other);
        return *this;
    }

    int Add(std::string_view text);
    // Inserts at 0..Count(); returns the index, or -1 (the item is then not taken).
    int Insert(std::unique_ptr<TVideoPlaylistItem> item, int index);
    // Copies the other playlist through the text form of each item.
    void Assign(const TVideoPlayList& other);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    // Null outside the list.
    TVideoPlaylistItem* Item(int index) const;
    // Takes the item out of the list and hands it to the caller; null outside the list.
    std::unique_ptr<TVideoPlaylistItem> Remove(int index);
    void Delete(int index) { Remove(index); }
    std::vector<std::string> Texts() const;

    // Each item's text followed by CR LF. With a namer, each file becomes the name the namer gives for
    // folder + file; a file that leaves its folder gets an empty name.
    std::string TextForm(const std::string& folder = {}, const TVideoNamer& namer = {}) const;

    // Playlist files (.pls): one item per non-empty line. Raises TError naming the file when it cannot
    // be read.
    void LoadFile(const std::filesystem::path& path);
    void SaveFile(const std::filesystem::path& path) const;

private:
    std::vector<std::unique_ptr<TVideoPlaylistItem>> items_;
};

}  // namespace tablo
