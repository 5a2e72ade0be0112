#pragma once
// An undo step of a dialog's working copy: the value before and after the edit, put in place by the
// dialog's own function (which also shows it). The first redo comes right after the edit, when the dialog
// shows the value already; applying it again does no harm.
#include <QUndoCommand>
#include <functional>

class QUndoStack;
class QWidget;

namespace tablo {

template <class T>
class TSnapshotCommand : public QUndoCommand {
public:
    TSnapshotCommand(const QString& text, T before, T after, std::function<void(const T&)> apply)
        : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)), apply_(std::move(apply)) {}
    void redo() override { apply_(after_); }
    void undo() override { apply_(before_); }

private:
    T before_, after_;
    std::function<void(const T&)> apply_;
};

// Ctrl+Z and Ctrl+Y (or the platform's keys) of the undo stack, working anywhere in the widget.
void AddUndoShortcuts(QWidget* widget, QUndoStack& undo);

}  // namespace tablo
