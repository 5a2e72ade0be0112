/*
 * Undo steps for the script tree. ChangeScript clones the tree root before and after an edit, then
 * pushes a TScriptChangeCommand holding both copies and their selection paths for undo and redo to
 * restore.
 */
#include "ui/commands/ScriptCommands.h"

namespace tablo {

TScriptChangeCommand::TScriptChangeCommand(TScriptDocument& doc, const QString& text, std::unique_ptr<TStrNode> before,
                                           TNodePath selectBefore, std::unique_ptr<TStrNode> after,
                                           TNodePath selectAfter, int mergeKey)
    : QUndoCommand(text),
      doc_(doc),
      before_(std::move(before)),
      after_(std::move(after)),
      selectBefore_(std::move(selectBefore)),
      selectAfter_(std::move(selectAfter)),
      mergeKey_(mergeKey) {}

void TScriptChangeCommand::redo() {
    // A set done_ means the tree already holds after_, so this redo only clears the flag; later
    // redos restore after_.
    if (done_) {
        done_ = false;  // the views were told by ChangeScript
        return;
    }
    doc_.Restore(*after_, selectAfter_);
}

void TScriptChangeCommand::undo() { doc_.Restore(*before_, selectBefore_); }

bool TScriptChangeCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const TScriptChangeCommand*>(other);
    // Steps merge only with an equal key and the same node selected afterwards; the later tree
    // becomes this step's end.
    if (next->mergeKey_ != mergeKey_ || next->selectAfter_ != selectAfter_) return false;
    after_ = next->after_->Clone();
    return true;
}

TStrNode* ChangeScript(TScriptDocument& doc, const QString& text, const std::function<TStrNode*(TStrTree&)>& edit,
                       int mergeKey) {
    TStrTree& tree = doc.Tree();
    std::unique_ptr<TStrNode> before = tree.Root().Clone();
    const TNodePath selectBefore = PathOf(tree.Selected());
    doc.AboutToChange();
    TStrNode* select = nullptr;
    try {
        select = edit(tree);
    } catch (...) {
        doc.Changed(tree.Selected());
        throw;
    }
    if (!select) select = tree.Selected() ? tree.Selected() : &tree.Root();
    doc.Changed(select);
    std::unique_ptr<TStrNode> after = tree.Root().Clone();
    // An edit that leaves the serialized tree unchanged pushes nothing.
    if (after->Serialize() == before->Serialize()) return select;
    const TNodePath selectAfter = PathOf(select);
    doc.UndoStack()->push(
        new TScriptChangeCommand(doc, text, std::move(before), selectBefore, std::move(after), selectAfter, mergeKey));
    // The selected node is found again by its path after the push, so the returned pointer belongs
    // to the tree as redo left it.
    return NodeAt(tree.Root(), selectAfter);
}

}  // namespace tablo
