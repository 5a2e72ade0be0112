#pragma once
// The script editor's undo command: the tree before and after an edit, with the element selected before
// and after. Typing into one text merges into one step until another element is edited.
#include <QUndoCommand>
#include <functional>
#include <memory>

#include "ui/documents/ScriptDocument.h"

namespace tablo {

class TScriptChangeCommand : public QUndoCommand {
public:
    // The edit was done already on the live tree: the first redo only tells the views. mergeKey >= 0 merges
    // with the command before when that one has the same key and element.
    TScriptChangeCommand(TScriptDocument& doc, const QString& text, std::unique_ptr<TStrNode> before,
                         TNodePath selectBefore, std::unique_ptr<TStrNode> after, TNodePath selectAfter,
                         int mergeKey = -1);
    void redo() override;
    void undo() override;
    int id() const override { return mergeKey_ >= 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    TScriptDocument& doc_;
    std::unique_ptr<TStrNode> before_, after_;
    TNodePath selectBefore_, selectAfter_;
    int mergeKey_;
    bool done_ = true;
};

// Merge keys of the edits that merge when repeated on one element.
enum TScriptMerge { kMergeTyping = 1, kMergePause = 2 };

// Runs an edit on the document's live tree and pushes it as one step named text; the edit returns the
// element to select afterwards (nullptr: keep the selection). Nothing is pushed when the tree came out
// the same. Returns the element the edit returned.
TStrNode* ChangeScript(TScriptDocument& doc, const QString& text, const std::function<TStrNode*(TStrTree&)>& edit,
                       int mergeKey = -1);

}  // namespace tablo
