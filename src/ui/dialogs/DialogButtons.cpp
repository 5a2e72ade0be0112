/*
 * Helpers that give a dialog its standard Ok/Cancel box, found later by object name, and undo/redo
 * shortcuts bound to a QUndoStack.
 */
#include "ui/dialogs/DialogButtons.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>
#include <QUndoStack>

namespace tablo {

QDialogButtonBox* AddOkCancel(QDialog* dialog, bool withCancel) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton("Ок", QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    if (withCancel) buttons->addButton("Отмена", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
    // Without a layout the box is only a child of the dialog, and the caller has to place it.
    if (dialog->layout()) dialog->layout()->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Returns null for a box whose Ok button does not carry the object name btnOk.
QPushButton* OkButton(QDialogButtonBox* box) { return box->findChild<QPushButton*>("btnOk"); }

void AddUndoKeys(QDialog* dialog, QUndoStack& undo) {
    QAction* u = undo.createUndoAction(dialog, "Отменить");
    u->setShortcuts({QKeySequence::Undo});
    QAction* r = undo.createRedoAction(dialog, "Повторить");
    r->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    // The actions belong to the dialog, so their shortcuts work while focus is anywhere inside it.
    dialog->addActions({u, r});
}

}  // namespace tablo
