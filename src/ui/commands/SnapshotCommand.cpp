/*
 * Gives a dialog undo and redo actions bound to its own stack, with shortcuts that work wherever
 * focus is inside the widget.
 */
#include "ui/commands/SnapshotCommand.h"

#include <QAction>
#include <QUndoStack>
#include <QWidget>

namespace tablo {

void AddUndoShortcuts(QWidget* widget, QUndoStack& undo) {
    QAction* undoAction = undo.createUndoAction(widget, "Отменить");
    undoAction->setObjectName("actUndo");
    undoAction->setShortcut(QKeySequence::Undo);
    // WidgetWithChildrenShortcut keeps the keys local to this widget's tree, so each open dialog
    // drives only its own stack.
    undoAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QAction* redoAction = undo.createRedoAction(widget, "Повторить");
    redoAction->setObjectName("actRedo");
    // Ctrl+Y is added beside the platform's Redo sequence.
    redoAction->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redoAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    widget->addAction(undoAction);
    widget->addAction(redoAction);
}

}  // namespace tablo
