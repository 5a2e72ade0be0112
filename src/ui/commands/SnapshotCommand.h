#pragma once
// An undo step of a dialog's working copy kept whole: the value before and after, handed to a setter that
// puts it in force and shows it. Steps with the same non-negative merge key that follow each other (the
// keystrokes in one field) become one.
#include <QUndoCommand>
#include <functional>
#include <utility>

class QUndoStack;
class QWidget;

namespace tablo {

template <typename T>
class TSnapshotCommand : public QUndoCommand {
public:
    TSnapshotCommand(const QString& text, T before, T after, std::function<void(const T&)> set, int mergeKey = -1)
        : QUndoCommand(text),
          before_(std::move(before)),
          after_(std::move(after)),
          set_(std::move(set)),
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

// Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z) on a dialog's own undo stack, working anywhere in the dialog.
void AddUndoShortcuts(QWidget* widget, QUndoStack& undo);

}  // namespace tablo
