#pragma once
// The stop database of the work folder (BusStops.db): descriptions sorted by their first-language name
// under the locale-aware case-insensitive comparison, names unique, keys issued from LastID. Versions 1
// and 2 of the file are read, version 2 is written.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "routedata/BusStopDescription.h"

namespace tablo {

class TReporter;
class TSetup;
class TXmlNode;

class TBusStopsDB {
public:
    // How the last load went.
    enum class TLoadState {
        Empty,        // nothing loaded yet (new database, or the file was missing)
        Complete,     // the whole file was read
        Partial,      // some elements were rejected; the readable ones are loaded
        Unsupported,  // unknown version; nothing loaded
        Failed,       // not readable or not a stop database; nothing loaded
    };

    // The reporter receives the database's messages (damaged file, unsupported version).
    explicit TBusStopsDB(TReporter& reporter);
    TBusStopsDB();  // messages are discarded
    TBusStopsDB(const TBusStopsDB&) = delete;
    TBusStopsDB& operator=(const TBusStopsDB&) = delete;

    // Remembers the path (stored form; empty: "BusStops.db"). When the file exists it is loaded.
    // When it does not: with create an empty database is written there at once (its folder created
    // when missing), without create the database just stays empty.
    void Open(const std::string& storedPath, bool create = true);
    // Frees every description and reads the file. Problems are reported; see State().
    TLoadState Load(const std::string& storedPath);
    // Writes the whole database (version 2) to Path() / to path; raises TError on failure, the old file
    // then stays whole. Creates the file's folder (one level) when it is missing.
    void Save() const;
    void SaveAs(const std::string& storedPath) const;

    TLoadState State() const { return state_; }
    // Whether the file read last loaded whole (or did not exist): only then may start-up write it.
    bool LoadedCompletely() const { return state_ == TLoadState::Complete || state_ == TLoadState::Empty; }
    const std::string& Path() const { return path_; }
    int LastID() const { return lastId_; }

    int Count() const { return static_cast<int>(list_.size()); }
    // Raises TError for an index outside the list.
    const TBusStopDescriptionPtr& Get(int index) const;
    const std::vector<TBusStopDescriptionPtr>& Items() const { return list_; }

    // Adds in name order. A description whose Name[0] equals one in the list is merged into that one
    // and not kept; its index is returned. Otherwise it is inserted, and receives LastID + 1 when its
    // id is 0xFFFF. -1 for nullptr. Raises TError when every key is used (key 0xFFFF is never issued).
    int Add(TBusStopDescriptionPtr desc);
    // Takes the description out of the list (routes holding it keep their own reference).
    void Delete(int index);
    // Puts the list in name order again after a description's Name[0] was changed in place (the stop
    // editor); Add relies on the order.
    void Sort();
    void Clear();
    // The index of that very description in the list; -1 when it is not there.
    int IndexOf(const TBusStopDescription* desc) const;

    // Applies the stop editor's result work to the description edited (one of the list, or one the list
    // does not hold, such as a route's own copy); startName is the first-language name it had when editing
    // began. A description without a key is added (merging with an equally named stop) and work takes the
    // values of the stop it became; a stop renamed to the name of another stop is merged into that one and
    // taken out of the list (routes holding it keep it, without a key); then edited takes work's values and
    // the list is put in name order. Returns the stop of the list that holds the result.
    TBusStopDescriptionPtr ApplyEdit(const TBusStopDescriptionPtr& edited, TBusStopDescription work,
                                     std::string_view startName);
    // "Убрать символ "*"": each of the stops whose first-language name begins with "*" loses it; a stop
    // whose new name another stop has already is merged into that one. Returns how many were renamed.
    int RemoveAsterisk(const std::vector<TBusStopDescriptionPtr>& stops);

    // Puts back a list and LastID taken from Items() and LastID() before (the editor's undo); the list must
    // be in name order with unique names, as it was when it was taken.
    void Restore(std::vector<TBusStopDescriptionPtr> items, int lastId);

    // -1 when none.
    int FindBySoundFile(std::string_view path) const;  // SoundFile[0], locale-aware case-insensitive
    int FindByName(std::string_view name) const;       // Name[0], locale-aware case-insensitive
    int FindByGuid(const TGuid& guid) const;           // by value
    int FindByGuid(std::string_view guidText) const;   // -1 for an invalid text
    int FindByKey(uint16_t id) const;

    // A new stop "*" + file title with SoundFile[0] = path; false when one with that sound exists.
    bool AddFromSoundFile(const std::string& storedPath);
    // "Добавить остановки по имени файлов из папки": AddFromSoundFile for every ".mp3" and ".wav" file of
    // the folder (not its sub-folders), in name order, each path in the work folder's relative form.
    // Returns how many files were taken; a folder that cannot be read raises TError.
    int AddFromSoundFolder(const std::string& storedFolder, const TSetup& setup);
    // Imports a KML stop folder: an existing stop of that name gets the imported points, else the stop
    // is added as "*" + name. False when the node is not a stop folder.
    bool ImportKmlFolder(const TXmlNode& node);
    // Imports every stop folder of a KML document (kml → Document → Folder → Folder…); returns how
    // many were imported. Raises TError when the text has no such folder.
    int ImportKmlDocument(const TXmlNode& kmlRoot);
    // The same for a KML file; its errors name the file.
    int ImportKmlFile(const std::filesystem::path& file);

    // Result of merging a pending stop set.
    enum class TMergeResult {
        NoFile,     // nothing to merge
        Merged,     // merged and the database saved; the merge file deleted (a failed delete is reported)
        NotMerged,  // a file was damaged or the save failed: reported, both files as they were
    };
    // Merges the stops of the file at storedPath (Merge.db): only when both this database and the file
    // loaded completely; this database is saved first and the merge file deleted after that.
    TMergeResult MergeFile(const std::string& storedPath);

private:
    // Gives a description without a key (0xFFFF) LastID + 1; raises TError when every key is used.
    void IssueId(TBusStopDescription& desc);

    TReporter& reporter_;
    std::vector<TBusStopDescriptionPtr> list_;
    int lastId_ = -1;
    std::string path_ = "BusStops.db";
    TLoadState state_ = TLoadState::Empty;
};

}  // namespace tablo
