/*
 * Shows a program block's speed and pause in a small dialog and reads them back, with the pause
 * word split into seconds and hundredths fields.
 */
#include "ui/dialogs/BlockParams.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "scripts/ScriptEditing.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

// The list order is the speed value: item 0 is the slowest and item 4 the fastest, matching the
// clamp to 0..4 in the dialog.
QStringList SpeedCaptions() { return {"Очень медленно", "Медленно", "Нормально", "Быстро", "Очень быстро"}; }

TfrmBlockParams::TfrmBlockParams(const TBlockParams& params, QWidget* parent) : QDialog(parent) {
    setObjectName("frmBlockParams");
    setWindowTitle("Параметры блока");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Параметры сообщений в блоке:", this));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Скорость:", this), 0, 0);
    cbSpeed_ = new QComboBox(this);
    cbSpeed_->setObjectName("cbSpeed");
    cbSpeed_->addItems(SpeedCaptions());
    // An out-of-range speed is clamped so the list always has a selection; for example, 7 shows as
    // index 4 and -1 as index 0.
    cbSpeed_->setCurrentIndex(std::clamp(params.speed, 0, 4));
    grid->addWidget(cbSpeed_, 0, 1, 1, 3);
    grid->addWidget(new QLabel("Пауза после выполнения:", this), 1, 0);
    seSec_ = new QSpinBox(this);
    seSec_->setObjectName("seSec");
    seSec_->setRange(0, 255);
    seSec_->setValue(PauseSeconds(params.pause));
    seHund_ = new QSpinBox(this);
    seHund_->setObjectName("seHund");
    seHund_->setRange(0, 99);
    // The field allows only 0..99, so any larger hundredths value is shown as 99.
    seHund_->setValue(std::min(PauseHundredths(params.pause), 99));
    grid->addWidget(seSec_, 1, 1);
    grid->addWidget(seHund_, 1, 2);
    grid->addWidget(new QLabel("Сек.  Сот.", this), 1, 3);
    layout->addLayout(grid);
    AddOkCancel(this);
}

TBlockParams TfrmBlockParams::Params() const {
    // The list index goes back as the speed unchanged; PauseWord joins the two fields into one
    // pause value.
    return {cbSpeed_->currentIndex(), PauseWord(seSec_->value(), seHund_->value())};
}

}  // namespace tablo
