#pragma once
// An undo step of a dialog's working copy kept whole: the value before and after, handed to a setter that
// puts it in force and shows it. Steps with the same non-negative merge key that follow each other (the
// keystrokes in one field) become one.
#include <QAction>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWidget>
#include <functional>
#include <utility>

namespace tablo {

template <typename T>
class TSnapshotCommand : public QUndoCommand {
public:
    TSnapshotCommand(const QString& text, T before, T after, std::function<void(const T&)> set, int mergeKey = -1)
        : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)), set_(std::move(set)),
          mergeKey_(mergeKey) {}
    void undo() override { set_(before_); }
    void redo() override { set_(after_); }
    int id() const override { return mergeKey_ < 0 ? -1 : 0x5E7; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = dynamic_cast<const TSnapshotCommand*>(other);
        if (!next || next->mergeKey_ != mergeKey_) return false;
        after_ = next->after_;
        return true;
    }

private:
    T before_, after_;
    std::function<void(const T&)> set_;
    int mergeKey_;
};

// Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z) on a dialog's own undo stack, for as long as the dialog has the focus.
inline void AddUndoKeys(QWidget* dialog, QUndoStack& undo) {
    QAction* back = undo.createUndoAction(dialog);
    back->setObjectName("actUndo");
    back->setShortcut(QKeySequence::Undo);
    QAction* forth = undo.createRedoAction(dialog);
    forth->setObjectName("actRedo");
    forth->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    for (QAction* a : {back, forth}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        dialog->addAction(a);
    }
}

}  // namespace tablo
