#pragma once
// The undo commands of the project window. Each one changes the project through the document's edit
// methods only, and undoing it gives back the project exactly as it was (the same file text).
#include <QUndoCommand>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/documents/ProjectDocument.h"

namespace tablo {

// The longest group name; longer ones are cut.
inline constexpr int kGroupNameLength = 16;

// "Добавить группу": a group with the name at the end.
class TAddGroupCommand : public QUndoCommand {
public:
    TAddGroupCommand(TProjectDocument& doc, std::string name);
    void redo() override;
    void undo() override;
    int Index() const { return index_; }

private:
    TProjectDocument& doc_;
    std::string name_;
    int index_ = -1;
};

// A group renamed (the name cut to kGroupNameLength). Renames of one group that follow each other merge
// into one step.
class TRenameGroupCommand : public QUndoCommand {
public:
    TRenameGroupCommand(TProjectDocument& doc, int index, std::string name);
    void redo() override;
    void undo() override;
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    TProjectDocument& doc_;
    int index_;
    std::string old_, new_;
};

// Route files added to group g; an entry whose path the group holds is left out.
class TAddEntriesCommand : public QUndoCommand {
public:
    TAddEntriesCommand(TProjectDocument& doc, int g, std::vector<TRouteEntry> entries);
    void redo() override;
    void undo() override;
    // How many entries the last redo added, and where the first of them went (-1: none).
    int Added() const { return static_cast<int>(added_.size()); }
    int FirstIndex() const { return added_.empty() ? -1 : added_.front(); }

private:
    TProjectDocument& doc_;
    int g_;
    std::vector<TRouteEntry> entries_;
    std::vector<int> added_;  // indexes in the group after the redo, in the order of adding
};

// "Удалить": whole groups and single entries; entries of a group that goes are not handled twice. When
// no group is left, a new "Группа 1" takes the place of the last.
class TRemoveCommand : public QUndoCommand {
public:
    TRemoveCommand(TProjectDocument& doc, std::set<int> groups, std::set<std::pair<int, int>> entries);
    void redo() override;
    void undo() override;

private:
    struct TRemovedGroup {
        int index;
        std::string name;
        std::vector<TRouteEntry> entries;
    };
    TProjectDocument& doc_;
    std::set<int> groups_;
    std::set<std::pair<int, int>> entries_;
    std::vector<std::pair<std::pair<int, int>, TRouteEntry>> removedEntries_;  // in the order removed
    std::vector<TRemovedGroup> removedGroups_;                                 // in the order removed
    bool addedEmptyGroup_ = false;
};

// Entries dragged to another group: each leaves its group and joins the target, keeping the target's
// order; an entry whose path the target holds stays where it was.
class TMoveEntriesCommand : public QUndoCommand {
public:
    TMoveEntriesCommand(TProjectDocument& doc, std::vector<std::pair<int, int>> entries, int target);
    void redo() override;
    void undo() override;
    int Moved() const { return static_cast<int>(moves_.size()); }

private:
    struct TMove {
        int fromGroup, fromIndex;
        int toIndex;
        TRouteEntry entry;
    };
    TProjectDocument& doc_;
    std::vector<std::pair<int, int>> entries_;
    int target_;
    std::vector<TMove> moves_;
};

// A group dragged to another place among the groups.
class TMoveGroupCommand : public QUndoCommand {
public:
    TMoveGroupCommand(TProjectDocument& doc, int from, int to);
    void redo() override;
    void undo() override;

private:
    TProjectDocument& doc_;
    int from_, to_;
};

// "Текстовые сообщения": the project's messages replaced.
class TSetMessagesCommand : public QUndoCommand {
public:
    TSetMessagesCommand(TProjectDocument& doc, std::vector<std::string> messages);
    void redo() override;
    void undo() override;

private:
    TProjectDocument& doc_;
    std::vector<std::string> old_, new_;
};

}  // namespace tablo
