#pragma once
// A board script open in the script editor, as a document: the script tree, its file (for a stand-alone
// ".prg" or "stop.prg"; none for a stop's script edited for its route) and its undo stack. Every edit goes
// through an undo command that keeps the tree as it was and as it became (a script is small) with the
// element selected before and after; the document tells the views when the tree was replaced and which
// element to select.
#include <QObject>
#include <QUndoStack>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scripts/StrTree.h"

namespace tablo {

class DeviceProfile;
class TFontsLib;
class TReporter;

// An element by the positions leading to it from the root (empty: the root).
using TNodePath = std::vector<int>;
TNodePath PathOf(const TStrNode* node);
TStrNode* NodeAt(TStrNode& root, const TNodePath& path);

class TScriptDocument : public QObject {
    Q_OBJECT
public:
    // profile, fonts and reporter outlive the document. It starts with the default tree.
    TScriptDocument(const DeviceProfile& profile, const TFontsLib& fonts, TReporter& reporter,
                    bool additionalScript = false, QObject* parent = nullptr);
    ~TScriptDocument() override;

    TStrTree& Tree() { return tree_; }
    const TStrTree& Tree() const { return tree_; }
    const TFontsLib& Fonts() const { return fonts_; }
    const std::filesystem::path& FilePath() const { return file_; }
    QUndoStack* UndoStack() { return &undo_; }
    // Changed since loaded or saved: by an edit not undone, or by the load itself (a font the library
    // lacks, an element left out).
    bool IsModified() const { return loadChanged_ || !undo_.isClean(); }
    // The script as the file holds it (XML text, Windows-1251).
    std::string Text() const;

    // Loads a script file or text, replacing the tree; false (reported, the tree unchanged) when it
    // cannot be read. The undo stack starts empty.
    bool Load(const std::filesystem::path& file);
    bool LoadText(std::string_view text);
    // Saves to the file (the document's own when empty); raises TError when the save failed.
    void Save(const std::filesystem::path& file = {});

    // ---- Called by the undo commands only ----
    // Tells the views that the tree is about to change (each change is followed by TreeReplaced).
    void AboutToChange() { emit AboutToReplaceTree(); }
    // Makes the tree a copy of the root given and selects the element at the path.
    void Restore(const TStrNode& root, const TNodePath& select);
    // Tells the views that the live tree changed (an edit done in place) and selects the element.
    void Changed(TStrNode* select);

signals:
    void AboutToReplaceTree();
    void TreeReplaced();
    void SelectionRequested(TStrNode* node);
    void ModifiedChanged(bool modified);
    void FileChanged();

private:
    bool TakeLoaded(TStrTree& loaded, const struct TScriptLoad& result);

    const DeviceProfile& profile_;
    const TFontsLib& fonts_;
    TReporter& reporter_;
    TStrTree tree_;
    std::filesystem::path file_;
    QUndoStack undo_;
    bool loadChanged_ = false;
};

}  // namespace tablo
