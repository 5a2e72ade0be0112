/*
 * Lists every effect of kEffects with its code in Qt::UserRole. Selecting a row shows that
 * effect's delay from the speeds_ copy. Finishing the field or accepting stores the entry back
 * into that copy, so the caller reads the result through Speeds().
 */
#include "ui/dialogs/Config.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "fonts/ProgramCodes.h"
#include "scripts/ScriptEditing.h"
#include "ui/QtText.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

TfrmConfig::TfrmConfig(const TEffectSpeeds& speeds, QWidget* parent) : QDialog(parent), speeds_(speeds) {
    setObjectName("frmConfig");
    setWindowTitle("Настройки электронного табло");
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("Настройка скорости вывода эффектов", this);
    heading->setStyleSheet("font-weight: bold; color: #e6b800;");
    layout->addWidget(heading);
    layout->addWidget(new QLabel("Эффект", this));
    lbEffects_ = new QListWidget(this);
    lbEffects_->setObjectName("lbEffects");
    for (const auto& effect : kEffects) {
        auto* item = new QListWidgetItem(QString::fromUtf8(effect.nameUtf8), lbEffects_);
        item->setData(Qt::UserRole, effect.code);
    }
    layout->addWidget(lbEffects_, 1);
    layout->addWidget(new QLabel("Задержка между кадрами (миллисек)", this));
    edDelay_ = new QLineEdit(this);
    edDelay_->setObjectName("edDelay");
    edDelay_->setMaxLength(3);
    layout->addWidget(edDelay_);
    // The buttons come after the field, so that leaving it by a click applies the value first.
    AddOkCancel(this);
    connect(lbEffects_, &QListWidget::currentRowChanged, this, &TfrmConfig::ShowEffect);
    connect(edDelay_, &QLineEdit::editingFinished, this, &TfrmConfig::ApplyEntry);
    // Applying on accepted as well means the copy holds the field's value whichever way the dialog
    // is accepted.
    connect(this, &QDialog::accepted, this, &TfrmConfig::ApplyEntry);
    // Selecting row 0 fires currentRowChanged, so the field opens with the first effect's delay.
    lbEffects_->setCurrentRow(0);
    resize(340, 420);
}

void TfrmConfig::ShowEffect() {
    const QListWidgetItem* item = lbEffects_->currentItem();
    // With no current row there is no effect to show, and the field keeps its text.
    if (!item) return;
    edDelay_->setText(QString::number(speeds_.Delay(item->data(Qt::UserRole).toInt())));
}

void TfrmConfig::ApplyEntry() {
    const QListWidgetItem* item = lbEffects_->currentItem();
    if (!item) return;
    const std::optional<int> value = NumberEntry(edDelay_->text().toStdString(), 255);
    // An empty optional and 0 both store 1: "abc" stores 1, "0" stores 1 and "40" stores 40.
    // ShowEffect then rewrites the field with what was stored.
    speeds_.SetDelay(item->data(Qt::UserRole).toInt(), value ? std::max(*value, 1) : 1);
    ShowEffect();
}

}  // namespace tablo
