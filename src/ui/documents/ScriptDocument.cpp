/*
 * Implements the script document. Loads read into a tree of their own, and the result is copied
 * into the live tree only on success. Undo commands either restore a kept root copy or report an
 * edit done in place. Elements are found across tree copies by a path of child indices, because a
 * pointer into one copy does not lead into another.
 */
#include "ui/documents/ScriptDocument.h"

#include "platform/Reporter.h"
#include "scripts/ScriptFile.h"

namespace tablo {

TNodePath PathOf(const TStrNode* node) {
    TNodePath path;
    // Walks up to the root and puts each index in front. An element that is child 1 of the root's
    // child 2 gives {2, 1}; null or the root gives an empty path.
    for (; node && !node->IsRoot(); node = node->Parent()) path.insert(path.begin(), node->Index());
    return path;
}

TStrNode* NodeAt(TStrNode& root, const TNodePath& path) {
    TStrNode* node = &root;
    for (int i : path) {
        TStrNode* child = node->Child(i);
        if (!child) return node;  // the nearest element that is still there
        node = child;
    }
    return node;
}

namespace {

// The root's fields and a copy of its subtree into another root.
void CopyRoot(const TStrNode& from, TStrNode& to) {
    // Drops the old children first so the copy does not add to them; the root object itself stays
    // the same.
    to.ClearChildren();
    to.Type = from.Type;
    to.Command = from.Command;
    to.Text = from.Text;
    to.Code = from.Code;
    to.Speed = from.Speed;
    to.Pause = from.Pause;
    to.Strs = from.Strs;
    to.Expanded = from.Expanded;
    to.SelectedChild = from.SelectedChild;
    for (int i = 0; i < from.Count(); ++i) to.Append(from.Child(i)->Clone());
}

}  // namespace

TScriptDocument::TScriptDocument(const DeviceProfile& profile, const TFontsLib& fonts, TReporter& reporter,
                                 bool additionalScript, QObject* parent)
    : QObject(parent), profile_(profile), fonts_(fonts), reporter_(reporter), tree_(profile) {
    tree_.AdditionalScript = additionalScript;
    tree_.Reset();
    connect(&undo_, &QUndoStack::cleanChanged, this, [this] { emit ModifiedChanged(IsModified()); });
}

TScriptDocument::~TScriptDocument() = default;

std::string TScriptDocument::Text() const { return ScriptText(tree_, fonts_); }

bool TScriptDocument::TakeLoaded(TStrTree& loaded, const TScriptLoad& result) {
    if (!result) {
        // The reader reports a script of the wrong form itself; a file it could not read or parse it
        // leaves to its caller.
        if (result.problem.rfind("Неверный формат файла", 0) != 0)
            reporter_.Error(result.problem.empty() ? "Сценарий не прочитан" : result.problem);
        return false;
    }
    emit AboutToReplaceTree();
    // Clears the selection before the children are replaced, so the tree keeps no pointer to a
    // node that is about to go.
    tree_.SetSelected(nullptr);
    CopyRoot(loaded.Root(), tree_.Root());
    // Keeps whether the reader altered the script, so IsModified stays true after the undo stack
    // is emptied.
    loadChanged_ = loaded.Modified;
    undo_.clear();
    emit TreeReplaced();
    emit SelectionRequested(&tree_.Root());
    emit ModifiedChanged(IsModified());
    return true;
}

bool TScriptDocument::Load(const std::filesystem::path& file) {
    // Read into a tree of its own first, so that a script that fails leaves this one as it was.
    TStrTree loaded(profile_);
    loaded.AdditionalScript = tree_.AdditionalScript;
    if (!TakeLoaded(loaded, LoadScriptFile(loaded, file, true, fonts_, reporter_))) return false;
    file_ = file;
    emit FileChanged();
    return true;
}

bool TScriptDocument::LoadText(std::string_view text) {
    TStrTree loaded(profile_);
    loaded.AdditionalScript = tree_.AdditionalScript;
    return TakeLoaded(loaded, LoadScriptText(loaded, text, true, fonts_, reporter_));
}

void TScriptDocument::Save(const std::filesystem::path& file) {
    const std::filesystem::path target = file.empty() ? file_ : file;
    SaveScript(tree_, fonts_, target);
    // The saved file holds the reader's changes, so that flag goes. ModifiedChanged is emitted
    // here because setClean on an already clean stack sends no cleanChanged.
    loadChanged_ = false;
    if (file_ != target) {
        file_ = target;
        emit FileChanged();
    }
    undo_.setClean();
    emit ModifiedChanged(IsModified());
}

void TScriptDocument::Restore(const TStrNode& root, const TNodePath& select) {
    emit AboutToReplaceTree();
    tree_.SetSelected(nullptr);
    CopyRoot(root, tree_.Root());
    emit TreeReplaced();
    // The path came from another copy of the tree; NodeAt finds that element here, or its nearest
    // ancestor still present.
    TStrNode* node = NodeAt(tree_.Root(), select);
    tree_.SetSelected(node);
    emit SelectionRequested(node);
}

void TScriptDocument::Changed(TStrNode* select) {
    emit TreeReplaced();
    // A null select leaves the selection as it was.
    if (select) {
        tree_.SetSelected(select);
        emit SelectionRequested(select);
    }
}

}  // namespace tablo
