/*
 * Builds the three-button "save changes?" question and turns its answer into a TSaveChoice.
 * SaveFormBox returns the box without showing it, so a caller can inspect or drive it; AskSaveForm
 * shows it modally and drops it afterwards.
 */
#include "ui/dialogs/SaveForm.h"

#include <QMessageBox>

namespace tablo {

std::unique_ptr<QMessageBox> SaveFormBox(QWidget* parent, const QString& title) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, title, "Сохранить изменения?",
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box->setObjectName("SaveForm");
    box->setInformativeText("«Да» — сохранить и закрыть, «Нет» — закрыть без сохранения, «Отмена» — вернуться.");
    // Enter picks Yes, while Esc or closing the window returns the escape button, Cancel.
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

TSaveChoice AskSaveForm(QWidget* parent, const QString& title) {
    switch (SaveFormBox(parent, title)->exec()) {
        case QMessageBox::Yes: return TSaveChoice::Yes;
        case QMessageBox::No: return TSaveChoice::No;
        // Any result other than Yes or No, including the escape button's, becomes Cancel, so a
        // dismissed box neither saves nor discards.
        default: return TSaveChoice::Cancel;
    }
}

}  // namespace tablo
