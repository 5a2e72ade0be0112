/*
 * A line edit holds the folder and drives the Ok button. Every text change, including one made by
 * Browse through SetFolder, reruns UpdateOk, which allows Ok only for an existing directory.
 */
#include "ui/dialogs/FolderDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Icons.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

TFolderDialog::TFolderDialog(const QString& title, const QString& prompt, const QString& startFolder, QWidget* parent)
    : QDialog(parent) {
    setObjectName("FolderDialog");
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    lbPrompt_ = new QLabel(QString(prompt).replace("\r\n", "\n"), this);
    lbPrompt_->setObjectName("lbPrompt");
    lbPrompt_->setWordWrap(true);
    layout->addWidget(lbPrompt_);
    auto* row = new QHBoxLayout;
    edFolder_ = new QLineEdit(QDir::toNativeSeparators(startFolder), this);
    edFolder_->setObjectName("edFolder");
    edFolder_->setMinimumWidth(360);
    auto* browse = new QPushButton(EditorIcon("folder-open"), "Обзор...", this);
    browse->setObjectName("btnBrowse");
    row->addWidget(edFolder_, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    btnOk_ = OkButton(AddOkCancel(this));
    connect(browse, &QPushButton::clicked, this, &TFolderDialog::Browse);
    connect(edFolder_, &QLineEdit::textChanged, this, &TFolderDialog::UpdateOk);
    // Runs once by hand, because the start folder was set before the connection existed. An empty
    // or missing start folder therefore opens with Ok disabled.
    UpdateOk();
}

// Trimmed, so " C:\Data " is both checked and returned as "C:\Data".
QString TFolderDialog::Folder() const { return edFolder_->text().trimmed(); }

void TFolderDialog::SetFolder(const QString& folder) { edFolder_->setText(QDir::toNativeSeparators(folder)); }

void TFolderDialog::Browse() {
    // Starts the system dialog at the current text. A cancel returns an empty string and leaves
    // the field as it was.
    const QString folder = QFileDialog::getExistingDirectory(this, windowTitle(), Folder());
    if (!folder.isEmpty()) SetFolder(folder);
}

void TFolderDialog::UpdateOk() {
    const QString folder = Folder();
    btnOk_->setEnabled(!folder.isEmpty() && QFileInfo(folder).isDir());
    btnOk_->setToolTip(btnOk_->isEnabled() ? QString() : "Такой папки нет");
}

}  // namespace tablo
