/*
 * Two playlist panels edit the dialog's forward_ and backward_, which are copies of the arguments.
 * The panels share one undo_ stack, so the steps of both go into one history. The caller reads
 * Forward() and Backward() after acceptance.
 */
#include "ui/dialogs/ExtSound.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/DialogButtons.h"
#include "ui/widgets/PlayListEditor.h"

namespace tablo {

TfrmExtSound::TfrmExtSound(const TPlayList& forward, const TPlayList& backward, const TSetup& setup,
                           TSimplePlayer& player, QWidget* parent)
    : QDialog(parent), forward_(forward), backward_(backward) {
    setObjectName("frmExtSound");
    setWindowTitle("Внешние динамики");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Прямое направление:", this));
    forwardPanel_ = new TfPlayListEditor(forward_, undo_, setup, player, this);
    layout->addWidget(forwardPanel_);
    layout->addWidget(new QLabel("Обратное направление:", this));
    backwardPanel_ = new TfPlayListEditor(backward_, undo_, setup, player, this);
    layout->addWidget(backwardPanel_);
    QDialogButtonBox* buttons = AddOkCancel(this);
    // Only the texts change; the buttons keep the accept and reject roles that AddOkCancel wired.
    OkButton(buttons)->setText("Сохранить и выйти");
    buttons->findChild<QPushButton*>("btnCancel")->setText("Выйти без сохранения");
    resize(520, 480);
}

}  // namespace tablo
