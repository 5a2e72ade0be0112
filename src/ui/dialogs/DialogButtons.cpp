#include "ui/dialogs/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>

namespace tablo {

QDialogButtonBox* AddOkCancel(QDialog* dialog, bool withCancel) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton("Ок", QDialogButtonBox::AcceptRole);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    if (withCancel) buttons->addButton("Отмена", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
    if (dialog->layout()) dialog->layout()->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QPushButton* OkButton(QDialogButtonBox* box) { return box->findChild<QPushButton*>("btnOk"); }

}  // namespace tablo
