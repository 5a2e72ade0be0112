#pragma once
// The open project as a document of the editor: the project itself, its file and its undo stack. Every
// edit of the project window goes through an undo command that calls one of the edit methods here; each
// method changes the project and tells the views exactly what changed ("about to" before, the change
// after, as item models need). "Modified" is the undo stack's clean state, so undoing back to the saved
// state makes the project unmodified again.
#include <QObject>
#include <QUndoStack>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "routedata/Project.h"

namespace tablo {

class TReporter;
class TSetup;

// What a route entry is made of; enough to make it again after an undo.
struct TRouteEntry {
    std::string path;  // stored path
    std::string number;
    std::string name;

    static TRouteEntry Of(const TProjectItem& item) { return {item.Path(), item.Number(), item.Name()}; }
    std::unique_ptr<TProjectItem> Make() const { return std::make_unique<TProjectItem>(path, number, name); }
};

class TProjectDocument : public QObject {
    Q_OBJECT
public:
    // setup and reporter outlive the document.
    TProjectDocument(const TSetup& setup, TReporter& reporter, QObject* parent = nullptr);
    ~TProjectDocument() override;

    const TProject& Project() const { return project_; }
    // The project file (native path); empty for a project never opened or saved.
    const std::filesystem::path& FileName() const { return fileName_; }
    QUndoStack* UndoStack() { return &undo_; }
    bool IsModified() const { return !undo_.isClean(); }
    // The project file's text as a save would write it.
    std::string Text() const;

    // ---- Whole-document changes: they empty the undo stack ----
    // A new project of one group "Группа 1" and no file (the project's messages stay, as they are the
    // vehicle's rather than the file's).
    void New();
    // Loads the project file; on failure raises TError and the document stays as it was.
    void Load(const std::filesystem::path& file);
    // Saves to file, which becomes the document's file; the current state becomes the clean one. Raises
    // TError when the save failed (the document keeps its file and its modified state).
    void Save(const std::filesystem::path& file);

    // ---- Edits: called by the undo commands only ----
    void InsertGroup(int index, const std::string& name, const std::vector<TRouteEntry>& entries = {});
    // The removed group's entries, for putting it back.
    std::vector<TRouteEntry> RemoveGroup(int index);
    void RenameGroup(int index, const std::string& name);
    void MoveGroup(int from, int to);
    // The index the entry went to in group g, or -1 when the group holds its path already.
    int AddEntry(int g, const TRouteEntry& entry);
    // Puts an entry removed before back at its index (an undo).
    void RestoreEntry(int g, int index, const TRouteEntry& entry);
    TRouteEntry RemoveEntry(int g, int index);
    void SetMessages(std::vector<std::string> messages);

signals:
    void AboutToReset();
    void Reset();
    void GroupAboutToBeInserted(int index);
    void GroupInserted(int index);
    void GroupAboutToBeRemoved(int index);
    void GroupRemoved(int index);
    void GroupRenamed(int index);
    void GroupAboutToBeMoved(int from, int to);
    void GroupMoved(int from, int to);
    void EntryAboutToBeInserted(int g, int index);
    void EntryInserted(int g, int index);
    void EntryAboutToBeRemoved(int g, int index);
    void EntryRemoved(int g, int index);
    void MessagesChanged();
    void FileNameChanged();
    void ModifiedChanged(bool modified);

private:
    const TSetup& setup_;
    TReporter& reporter_;
    TProject project_;
    std::filesystem::path fileName_;
    QUndoStack undo_;
};

}  // namespace tablo
