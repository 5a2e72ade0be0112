/*
 * Undo steps of the project window, each keeping the indexes and entries it needs to put the
 * project back. Redo records what actually happened, such as where entries landed or what was
 * removed. Undo replays that record in reverse, so every index it uses is valid at that moment.
 * Steps that changed nothing mark themselves obsolete, so the undo stack drops them.
 */
#include "ui/commands/ProjectCommands.h"

#include <algorithm>

#include "platform/Text.h"

namespace tablo {

TAddGroupCommand::TAddGroupCommand(TProjectDocument& doc, std::string name)
    : QUndoCommand("Добавить группу"), doc_(doc), name_(std::move(name)) {}

void TAddGroupCommand::redo() {
    // The group is appended after the last one; the index is kept for undo and for Index().
    index_ = doc_.Project().GroupCount();
    doc_.InsertGroup(index_, name_);
}

void TAddGroupCommand::undo() { doc_.RemoveGroup(index_); }

TRenameGroupCommand::TRenameGroupCommand(TProjectDocument& doc, int index, std::string name)
    : QUndoCommand("Переименовать группу"),
      doc_(doc),
      index_(index),
      old_(doc.Project().Group(index).Name()),
      new_(name.substr(0, kGroupNameLength)) {}

void TRenameGroupCommand::redo() { doc_.RenameGroup(index_, new_); }
void TRenameGroupCommand::undo() { doc_.RenameGroup(index_, old_); }

// QUndoStack calls this only for a following command of the same id, so the cast holds. The step
// keeps its first old_ and takes the latest new_: "A" to "B", then "B" to "A", leaves both "A".
bool TRenameGroupCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const TRenameGroupCommand*>(other);
    if (next->index_ != index_) return false;
    new_ = next->new_;
    // Renamed back to where it started: the step is gone.
    if (new_ == old_) setObsolete(true);
    return true;
}

TAddEntriesCommand::TAddEntriesCommand(TProjectDocument& doc, int g, std::vector<TRouteEntry> entries)
    : QUndoCommand(entries.size() == 1 ? "Добавить маршрут" : "Добавить маршруты"),
      doc_(doc),
      g_(g),
      entries_(std::move(entries)) {}

void TAddEntriesCommand::redo() {
    added_.clear();
    for (const TRouteEntry& e : entries_) {
        const int at = doc_.AddEntry(g_, e);
        // A negative index means the document did not add the entry.
        if (at < 0) continue;
        // An entry added before one of the earlier ones moves that one down.
        for (int& k : added_)
            if (k >= at) ++k;
        // Example: a first entry landing at 2 and a second at 1 leave added_ as {3, 1}, the
        // indexes as they stand after the whole redo.
        added_.push_back(at);
    }
    // Nothing added (every file was in the group already): no step on the stack.
    if (added_.empty()) setObsolete(true);
}

void TAddEntriesCommand::undo() {
    std::vector<int> order = added_;
    // Entries are removed from the highest index down so the lower ones still point at their
    // entries: {3, 1} removes 3, then 1.
    std::sort(order.rbegin(), order.rend());
    for (int k : order) doc_.RemoveEntry(g_, k);
}

TRemoveCommand::TRemoveCommand(TProjectDocument& doc, std::set<int> groups, std::set<std::pair<int, int>> entries)
    : QUndoCommand("Удалить"), doc_(doc), groups_(std::move(groups)), entries_(std::move(entries)) {}

void TRemoveCommand::redo() {
    removedEntries_.clear();
    removedGroups_.clear();
    // From the back, so that the indexes still to come stay valid.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (!groups_.count(it->first)) removedEntries_.push_back({*it, doc_.RemoveEntry(it->first, it->second)});
    // Entries of groups being removed were skipped above and go with their group. Groups are also
    // taken from the highest index down, each with its name kept for undo.
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) {
        const std::string name = doc_.Project().Group(*it).Name();
        removedGroups_.push_back({*it, name, doc_.RemoveGroup(*it)});
    }
    addedEmptyGroup_ = doc_.Project().GroupCount() == 0;
    if (addedEmptyGroup_) doc_.InsertGroup(0, Cp("Группа 1"));
}

void TRemoveCommand::undo() {
    // Undo mirrors redo: the placeholder group goes first, then groups return lowest index first,
    // then single entries lowest first, so each insert lands at the index it had before.
    if (addedEmptyGroup_) doc_.RemoveGroup(0);
    for (auto it = removedGroups_.rbegin(); it != removedGroups_.rend(); ++it)
        doc_.InsertGroup(it->index, it->name, it->entries);
    for (auto it = removedEntries_.rbegin(); it != removedEntries_.rend(); ++it)
        doc_.RestoreEntry(it->first.first, it->first.second, it->second);
}

TMoveEntriesCommand::TMoveEntriesCommand(TProjectDocument& doc, std::vector<std::pair<int, int>> entries, int target)
    : QUndoCommand("Переместить маршруты"), doc_(doc), entries_(std::move(entries)), target_(target) {
    // Sorting orders by group, then index, so the reverse loop in redo takes later entries of a
    // group first. Duplicates are dropped so no entry is moved twice.
    std::sort(entries_.begin(), entries_.end());
    entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
}

void TMoveEntriesCommand::redo() {
    moves_.clear();
    // From the back, so that the source indexes still to come stay valid.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        const auto [g, j] = *it;
        // Entries already in the target stay put, as do ones whose path the target holds (PlaceFor
        // below zero).
        if (g == target_) continue;
        const TProjectItem& item = doc_.Project().Group(g).Item(j);
        if (doc_.Project().Group(target_).PlaceFor(item) < 0) continue;
        const TRouteEntry entry = doc_.RemoveEntry(g, j);
        const int at = doc_.AddEntry(target_, entry);
        moves_.push_back({g, j, at, entry});
    }
    if (moves_.empty()) setObsolete(true);
}

void TMoveEntriesCommand::undo() {
    for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) {
        // The later moves were undone already, so the entry stands where this move put it.
        doc_.RemoveEntry(target_, it->toIndex);
        doc_.RestoreEntry(it->fromGroup, it->fromIndex, it->entry);
    }
}

TMoveGroupCommand::TMoveGroupCommand(TProjectDocument& doc, int from, int to)
    : QUndoCommand("Переместить группу"), doc_(doc), from_(from), to_(to) {}

void TMoveGroupCommand::redo() { doc_.MoveGroup(from_, to_); }
void TMoveGroupCommand::undo() { doc_.MoveGroup(to_, from_); }

TSetMessagesCommand::TSetMessagesCommand(TProjectDocument& doc, std::vector<std::string> messages)
    : QUndoCommand("Текстовые сообщения"), doc_(doc), old_(doc.Project().Messages()), new_(std::move(messages)) {}

void TSetMessagesCommand::redo() { doc_.SetMessages(new_); }
void TSetMessagesCommand::undo() { doc_.SetMessages(old_); }

}  // namespace tablo
