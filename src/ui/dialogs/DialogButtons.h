#pragma once
// The buttons every dialog of the editor ends with: "Ок" (btnOk, the default) and "Отмена" (btnCancel),
// wired to accept and reject.
class QDialog;
class QDialogButtonBox;
class QPushButton;
class QUndoStack;

namespace tablo {

// Adds the box to the dialog's layout (when it has one) and returns it; withCancel false leaves "Отмена" out.
QDialogButtonBox* AddOkCancel(QDialog* dialog, bool withCancel = true);
QPushButton* OkButton(QDialogButtonBox* box);
// Ctrl+Z / Ctrl+Y (and Ctrl+Shift+Z) inside the dialog undo and redo the steps of its working copy.
void AddUndoKeys(QDialog* dialog, QUndoStack& undo);

}  // namespace tablo
