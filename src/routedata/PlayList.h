#pragma once
// Sound playlists of the stop announcements.
//
// A playlist item is either a sound file or a reference resolved per stop: the name sound of the current
// or of the next stop in a language. Items are stored as texts ("%0" + path, "%1n", "%2n", "%3n"; the
// older ":C", ":N" forms are still read) in route files and in the settings.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tablo {

class TBusStopDescription;
class TSetup;
class TXmlNode;

enum TPlaylistItemKind : uint8_t {
    pkFile = 0,         // a sound file
    pkCurrentStop = 1,  // name sound of the current stop in language `number`
    pkNextStop = 2,     // name sound of the next stop in language `number`
    pkNumbered = 3,     // numbered file: stored and shown, resolves to nothing
    pkInvalid = 4,      // empty or invalid text
};

class TPlaylistItem {
public:
    TPlaylistItem() = default;
    explicit TPlaylistItem(std::string_view text);

    uint8_t Kind() const { return kind_; }
    int Number() const { return number_; }
    const std::string& Caption() const { return caption_; }
    const std::string& Path() const { return path_; }

    // The stored form: "%0" + path, "%" + kind + number, or empty for an invalid item.
    std::string StoredText() const;
    // The path of a file item, empty otherwise.
    std::string FileForPlaying() const;
    // The path the item stands for at a stop (either description may be null); empty when none.
    std::string Resolve(const TBusStopDescription* current, const TBusStopDescription* next) const;
    // Replaces a file path under the work folder by its "." form.
    void MakeRelative(const TSetup& setup);

    friend bool operator==(const TPlaylistItem&, const TPlaylistItem&) = default;

private:
    uint8_t kind_ = pkInvalid;
    int number_ = 0;
    std::string caption_;
    std::string path_;
};

// A leading "." of a stored path replaced by the base folder (the work folder in practice).
std::string ExpandAgainst(const std::string& path, const std::string& baseDir);

class TPlayList {
public:
    // Adds an item made from its text; returns its index.
    int Add(std::string_view itemText);
    void Add(const TPlaylistItem& item) { items_.push_back(item); }
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    // Raises TError for an index outside the list.
    const TPlaylistItem& Item(int index) const;
    TPlaylistItem& Item(int index);
    void Delete(int index);
    const std::vector<TPlaylistItem>& Items() const { return items_; }
    void Assign(const TPlayList& other) { items_ = other.items_; }
    std::vector<std::string> StoredTexts() const;

    // Reads the children of an element as items: version 0 from their text content, versions 1 and 2
    // from their attribute `value`. Any other version raises TError.
    void ReadXml(const TXmlNode& element, int version);
    // One child `File` with `value` = stored text per item.
    void WriteXml(TXmlNode& element) const;

    // A new playlist of the files the items stand for at a stop. Each resolved path is expanded against
    // baseDir; an existing regular file is kept as a file item (unexpanded), a missing one goes to
    // missing.
    TPlayList Resolve(const TBusStopDescription* current, const TBusStopDescription* next,
                      std::vector<std::string>& missing, const std::string& baseDir) const;

    // Writes the bytes of the file items' existing files one after another into output; nothing is
    // written for an empty playlist. Returns whether the output was written. Raises TError when it
    // cannot be written.
    bool Concatenate(const std::filesystem::path& output, const std::string& baseDir) const;

    friend bool operator==(const TPlayList&, const TPlayList&) = default;

private:
    std::vector<TPlaylistItem> items_;
};

}  // namespace tablo
