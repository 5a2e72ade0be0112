#pragma once
// The buttons every dialog of the editor ends with: "Ок" (btnOk, the default) and "Отмена" (btnCancel),
// wired to accept and reject.
class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace tablo {

// Adds the box to the dialog's layout (when it has one) and returns it; withCancel false leaves "Отмена" out.
QDialogButtonBox* AddOkCancel(QDialog* dialog, bool withCancel = true);
QPushButton* OkButton(QDialogButtonBox* box);

}  // namespace tablo
