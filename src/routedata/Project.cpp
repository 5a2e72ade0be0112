/*
 * Loads, edits and saves a project: named groups of route entries plus display messages, kept in a
 * line-based text file. A line is "- path" for a route in the current group, "> text" for a
 * message, or otherwise a group name. Routes are read by loading their header. Each group keeps
 * its items sorted by padded number, then caption, and refuses a second item with the same path.
 * Groups held by a TProject get an onChange_ callback that sets the project's modified flag; Load,
 * Save and Clear reset it.
 */
#include "routedata/Project.h"

#include <algorithm>
#include <cstdio>

#include "core/Setup.h"
#include "platform/Error.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "platform/Text.h"
#include "routedata/Route.h"

namespace tablo {

namespace fs = std::filesystem;

namespace {

std::string NoLineBreaks(std::string text) {
    // A line break would split a name or message over several lines of the project file.
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

bool IsEntryLine(const std::string& line) {
    return line.size() >= 2 && (line[0] == '-' || line[0] == '>') && line[1] == ' ';
}

std::string CheckedGroupName(const std::string& name) {
    // A group name that looks like an entry line would be read back as a route or a message, so it
    // is refused after line breaks become blanks ("a\nb" becomes "a b").
    std::string n = NoLineBreaks(name);
    if (IsEntryLine(n)) throw TError("Имя группы не может начинаться с \"- \" или \"> \": " + Cp1251ToUtf8(n));
    return n;
}

[[noreturn]] void BadIndex() { throw TError("Неверный индекс"); }

// Whether a item goes after b in a group.
bool Greater(const TProjectItem& a, const TProjectItem& b) {
    // Both comparisons are bytewise. PlaceFor moves past items that are not greater, so an item
    // equal on both keys goes after the existing ones.
    const int k = a.SortKey().compare(b.SortKey());
    return k > 0 || (k == 0 && a.Caption().compare(b.Caption()) > 0);
}

}  // namespace

TProjectItem::TProjectItem(std::string path, const std::string& number, const std::string& name)
    : path_(std::move(path)),
      number_(number),
      name_(name),
      sortKey_(MakeSortKey(number)),
      caption_(MakeCaption(number, name)) {}

std::unique_ptr<TProjectItem> TProjectItem::FromRouteFile(const std::string& path, TReporter& reporter) {
    TRoute route;
    TCollectingReporter collected;
    // The file is opened by its path as written, which nearly always exists; its letter case is looked
    // up only when nothing is there (NativePath gives the same path whenever something is).
    fs::path native = DirectPath(path);
    TRouteLoad r = route.LoadHeader(native, collected);
    std::error_code ec;
    // The retry through NativePath happens only when nothing exists at the direct path;
    // symlink_status counts a dangling link as present. Messages from the failed attempt are
    // dropped.
    if (r == TRouteLoad::Unreadable && !fs::exists(fs::symlink_status(native, ec))) {
        collected.entries.clear();
        native = NativePath(path);
        r = route.LoadHeader(native, collected);
    }
    if (r == TRouteLoad::Unreadable) {
        // An unreadable file raises "not found" when no regular file is there; otherwise it raises
        // the first collected message or a generic one.
        if (native.empty() || !fs::is_regular_file(native, ec))
            throw TError("Файл маршрута не найден: " + Cp1251ToUtf8(path));
        throw TError(collected.entries.empty() ? "Не удалось прочитать файл маршрута " + Cp1251ToUtf8(path)
                                               : collected.entries.front().text);
    }
    // Warnings from a successful read are passed on. The item keeps the path as given, not the
    // resolved native one.
    for (const auto& e : collected.entries) reporter.Report(e.kind, e.text);
    return std::make_unique<TProjectItem>(path, route.Number(), route.Name());
}

std::string TProjectItem::MakeSortKey(const std::string& number) {
    size_t k = 0;
    while (k < number.size() && number[k] >= '0' && number[k] <= '9') ++k;
    return k < 5 ? std::string(5 - k, '0') + number : number;
}

std::string TProjectItem::MakeCaption(const std::string& number, const std::string& name) {
    // Right-aligns numbers of up to 4 characters: "12" and "Bus" give "  12-Bus".
    const size_t pad = number.size() < 4 ? 4 - number.size() : 0;
    return std::string(pad, ' ') + number + "-" + name;
}

TProjectGroup::TProjectGroup(const std::string& name, std::function<void()> onChange)
    : name_(CheckedGroupName(name)), onChange_(std::move(onChange)) {}

void TProjectGroup::Rename(const std::string& name) {
    name_ = CheckedGroupName(name);
    Changed();
}

int TProjectGroup::PlaceFor(const TProjectItem& item) const {
    // Duplicates are matched by exact path text. On -1, AddItem does not call Changed and the
    // refused item is destroyed, so in Load a repeated route line is dropped without notice.
    for (const auto& it : items_)
        if (it->Path() == item.Path()) return -1;
    size_t pos = 0;
    while (pos < items_.size() && !Greater(*items_[pos], item)) ++pos;
    return static_cast<int>(pos);
}

int TProjectGroup::AddItem(std::unique_ptr<TProjectItem> item) {
    if (!item) return -1;
    const int pos = PlaceFor(*item);
    if (pos < 0) return -1;
    items_.insert(items_.begin() + pos, std::move(item));
    Changed();
    return pos;
}

std::unique_ptr<TProjectItem> TProjectGroup::TakeItem(int index) {
    if (index < 0 || index >= Count()) BadIndex();
    std::unique_ptr<TProjectItem> item = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    Changed();
    return item;
}

void TProjectGroup::RemoveItem(int index) {
    if (index < 0 || index >= Count()) BadIndex();
    items_.erase(items_.begin() + index);
    Changed();
}

void TProjectGroup::InsertItem(int index, std::unique_ptr<TProjectItem> item) {
    // Places the item at the given index without sorting or a duplicate check, unlike AddItem; an
    // index equal to Count appends.
    if (index < 0 || index > Count() || !item) BadIndex();
    items_.insert(items_.begin() + index, std::move(item));
    Changed();
}

TProjectItem& TProjectGroup::Item(int index) const {
    if (index < 0 || index >= Count()) BadIndex();
    return *items_[static_cast<size_t>(index)];
}

TProjectGroup& TProject::AddGroup(const std::string& name) {
    groups_.push_back(std::make_unique<TProjectGroup>(name, [this] { modified_ = true; }));
    modified_ = true;
    return *groups_.back();
}

TProjectGroup& TProject::InsertGroup(int index, std::unique_ptr<TProjectGroup> group) {
    if (index < 0 || index > GroupCount() || !group) BadIndex();
    // The callback of a group coming from elsewhere is replaced, so its changes mark this project.
    // TakeGroup clears it, so a detached group no longer reaches the project.
    group->onChange_ = [this] { modified_ = true; };
    TProjectGroup& inserted = **groups_.insert(groups_.begin() + index, std::move(group));
    modified_ = true;
    return inserted;
}

void TProject::RemoveGroup(int index) { TakeGroup(index); }

std::unique_ptr<TProjectGroup> TProject::TakeGroup(int index) {
    if (index < 0 || index >= GroupCount()) BadIndex();
    std::unique_ptr<TProjectGroup> group = std::move(groups_[static_cast<size_t>(index)]);
    groups_.erase(groups_.begin() + index);
    group->onChange_ = nullptr;
    modified_ = true;
    return group;
}

void TProject::MoveGroup(int from, int to) {
    // to is checked against the count before removal and from inside TakeGroup, so a bad index
    // raises before anything moves. Since to < old count, it is at most the count after removal,
    // which is a valid insert position.
    if (to < 0 || to >= GroupCount()) BadIndex();
    InsertGroup(to, TakeGroup(from));
}

void TProject::Clear() {
    // Messages are not cleared here, only the groups and the flag.
    groups_.clear();
    modified_ = false;
}

TProjectGroup& TProject::Group(int index) const {
    if (index < 0 || index >= GroupCount()) BadIndex();
    return *groups_[static_cast<size_t>(index)];
}

void TProject::SetMessages(std::vector<std::string> messages) {
    for (auto& m : messages) m = NoLineBreaks(std::move(m));
    messages_ = std::move(messages);
    modified_ = true;
}

void TProject::Load(const std::filesystem::path& path, const TSetup& setup, TReporter& reporter) {
    const std::string bytes = ReadFileBytes(path);
    // A project is a text file: a control byte is a file of another kind (or a damaged one), whose lines
    // would otherwise become groups with garbage names.
    const auto bad = std::find_if(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        // Tab, CR and LF pass, and DEL (0x7F) counts as a control byte. Bytes 0x80 and above pass,
        // which is where Windows-1251 letters lie.
        return (b < 0x20 && b != '\r' && b != '\n' && b != '\t') || b == 0x7F;
    });
    if (bad != bytes.end()) {
        const auto offset = static_cast<size_t>(bad - bytes.begin());
        // The line number is 1-based, counting the newlines before the byte; the offset is a
        // 0-based byte index.
        const auto line = 1 + std::count(bytes.begin(), bad, '\n');
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(*bad)));
        throw TError("Проект " + PathForMessage(path) + " не загружен: это не текстовый файл (управляющий байт " +
                     code + " в строке " + std::to_string(line) + ", смещение " + std::to_string(offset) + ")");
    }
    // Parsing fills locals that are moved in only at the end, so a failure leaves the previous
    // groups and messages as they were.
    std::vector<std::unique_ptr<TProjectGroup>> groups;
    std::vector<std::string> messages;
    TProjectGroup* current = nullptr;
    size_t start = 0;
    try {
        while (start < bytes.size()) {
            size_t end = bytes.find('\n', start);
            if (end == std::string::npos) end = bytes.size();
            std::string line = bytes.substr(start, end - start);
            // A final line without a newline ends at the last byte, and a trailing newline adds no
            // extra line. An empty line in the middle falls to the last branch and becomes a group
            // with an empty name.
            start = end + 1;
            // Both CR LF and LF line ends are accepted.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() >= 2 && line[0] == '>' && line[1] == ' ') {
                messages.push_back(line.substr(2));
            } else if (line.size() >= 2 && line[0] == '-' && line[1] == ' ') {
                // Entries that come before any group name go into a new group "Группа 1".
                if (!current) {
                    groups.push_back(std::make_unique<TProjectGroup>(Cp("Группа 1")));
                    current = groups.back().get();
                }
                // The path is expanded through setup before the route is read; any TError while
                // reading a route aborts the whole load.
                current->AddItem(TProjectItem::FromRouteFile(setup.ExpandPath(line.substr(2)), reporter));
            } else {
                groups.push_back(std::make_unique<TProjectGroup>(line));
                current = groups.back().get();
            }
        }
    } catch (const TError& e) {
        // Each TError raised inside is wrapped in a new one that names the project file.
        throw TError("Проект " + PathForMessage(path) + " не загружен: " + e.what());
    }
    groups_ = std::move(groups);
    // Callbacks are attached after the move, so they point at this project. The flag is then reset
    // because loading is not an edit.
    for (auto& g : groups_) g->onChange_ = [this] { modified_ = true; };
    messages_ = std::move(messages);
    modified_ = false;
}

std::string TProject::Text(const TSetup& setup) const {
    std::string out;
    for (const auto& g : groups_) {
        // Groups are written with their item paths made relative to setup, then all messages after
        // all groups, each line ending in CR LF. A message placed between groups in the loaded
        // file therefore moves to the end.
        out += g->Name() + "\r\n";
        for (const auto& item : g->items_) out += "- " + setup.RelativePath(item->Path()) + "\r\n";
    }
    for (const auto& m : messages_) out += "> " + NoLineBreaks(m) + "\r\n";
    return out;
}

void TProject::Save(const std::filesystem::path& path, const TSetup& setup) {
    // modified_ is reset only after WriteFileAtomic returns; if it throws, the flag stays set.
    WriteFileAtomic(path, Text(setup));
    modified_ = false;
}

}  // namespace tablo
