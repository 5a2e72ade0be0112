#pragma once
// The project: named groups of route files and the text messages chosen for the vehicle display; what
// the compiler turns into one flash-disk file set. Stored as a line-oriented Windows-1251 text file
// (".prj"): a group name on a line of its own, "- " + route path for its routes, "> " + message.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tablo {

class TReporter;
class TSetup;

class TProjectItem {
public:
    // path is the full stored path of the route file.
    TProjectItem(std::string path, const std::string& number, const std::string& name);
    // Reads the head of the route file for its number and name (TRoute::LoadHeader). A file with a wrong
    // root or version is reported and gives an empty number and name; a missing or unreadable file
    // raises TError naming it.
    static std::unique_ptr<TProjectItem> FromRouteFile(const std::string& path, TReporter& reporter);

    const std::string& Path() const { return path_; }
    const std::string& SortKey() const { return sortKey_; }
    const std::string& Caption() const { return caption_; }
    const std::string& Number() const { return number_; }
    const std::string& Name() const { return name_; }

    // The number with its leading digits padded to five with "0" ("7" → "00007", "12а" → "00012а").
    static std::string MakeSortKey(const std::string& number);
    // 4 − length blanks, the number, "-", the name.
    static std::string MakeCaption(const std::string& number, const std::string& name);

private:
    std::string path_;
    std::string number_;
    std::string name_;
    std::string sortKey_;
    std::string caption_;
};

class TProjectGroup {
public:
    // A name beginning with "- " or "> " raises TError; line breaks become blanks.
    explicit TProjectGroup(const std::string& name, std::function<void()> onChange = {});

    const std::string& Name() const { return name_; }
    void Rename(const std::string& name);
    // The index where the item went, or -1 when an item with the same path exists (the item is then
    // dropped). Items stay ordered by sort key, then caption (byte order).
    int AddItem(std::unique_ptr<TProjectItem> item);
    // The index AddItem would put the item at, or -1 when an item with its path is in the group.
    int PlaceFor(const TProjectItem& item) const;
    void RemoveItem(int index);
    // Removes the item at index and hands it over.
    std::unique_ptr<TProjectItem> TakeItem(int index);
    // Puts an item taken out back at its index (0..Count()), keeping the order it had among items that
    // sort alike; raises "Неверный индекс" outside that range.
    void InsertItem(int index, std::unique_ptr<TProjectItem> item);
    // Raises "Неверный индекс" outside the list.
    TProjectItem& Item(int index) const;
    int Count() const { return static_cast<int>(items_.size()); }

private:
    friend class TProject;
    void Changed() const {
        if (onChange_) onChange_();
    }
    std::string name_;
    std::vector<std::unique_ptr<TProjectItem>> items_;
    std::function<void()> onChange_;
};

class TProject {
public:
    TProject() = default;
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    TProjectGroup& AddGroup(const std::string& name);
    // Puts the group at index (0..GroupCount()); raises "Неверный индекс" outside that range.
    TProjectGroup& InsertGroup(int index, std::unique_ptr<TProjectGroup> group);
    void RemoveGroup(int index);
    // Removes the group at index with its items and hands it over.
    std::unique_ptr<TProjectGroup> TakeGroup(int index);
    // Moves the group at from so that it stands at index to afterwards.
    void MoveGroup(int from, int to);
    // Removes all groups (messages stay); not modified afterwards.
    void Clear();
    int GroupCount() const { return static_cast<int>(groups_.size()); }
    // Raises "Неверный индекс" outside the list.
    TProjectGroup& Group(int index) const;

    std::vector<std::string> Messages() const { return messages_; }
    // Line breaks in a message become blanks.
    void SetMessages(std::vector<std::string> messages);

    bool Modified() const { return modified_; }
    void ClearModified() { modified_ = false; }

    // Reads the project file into a new project and takes it over only when the whole file loaded; on
    // failure (the file or one of its route files missing or unreadable, or a file that is not text: a
    // control byte other than CR, LF and TAB) raises TError and this project stays as it was. Paths beginning with "."
    // are relative to the work folder.
    void Load(const std::filesystem::path& path, const TSetup& setup, TReporter& reporter);
    // Writes the file anew; route paths under the work folder in their "." form.
    void Save(const std::filesystem::path& path, const TSetup& setup);
    // The text Save writes.
    std::string Text(const TSetup& setup) const;

private:
    std::vector<std::unique_ptr<TProjectGroup>> groups_;
    std::vector<std::string> messages_;
    bool modified_ = false;
};

}  // namespace tablo
