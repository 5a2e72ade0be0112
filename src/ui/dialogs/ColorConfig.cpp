/*
 * Shows one TTabloColors tab for each board slot that HasTab accepts, seeded from colors_ and the
 * section colours. panels_ keeps the panel of each slot and is null where there is no tab. accept
 * copies the panels' values back into colors_ before closing, so a cancel leaves colors_ as given.
 */
#include "ui/dialogs/ColorConfig.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/QtText.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/widgets/TabloColors.h"

namespace tablo {

bool TfrmColorConfig::HasTab(const TBoardProfile& board) {
    // An interior board with Height 2 gets a tab. One with Height 1 does not, and neither does any
    // board with Length 0 or Color false.
    return board.Length != 0 && board.Color && !(board.IsInner && board.Height == 1);
}

TfrmColorConfig::TfrmColorConfig(const DeviceProfile& profile, const TBoardColors& colors, const QColor& left,
                                 const QColor& right, QWidget* parent)
    : QDialog(parent), colors_(colors) {
    setObjectName("frmColorConfig");
    setWindowTitle("Настройка цветов");
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabBoards");
    for (int slot = 0; slot < kBoardCount; ++slot) {
        const TBoardProfile& board = profile.Boards[slot];
        if (!HasTab(board)) continue;
        auto* panel = new TTabloColors(board, tabs_);
        // The name keeps the slot number, so when slot 0 has no tab the first tab can be
        // pnlTablo1.
        panel->setObjectName(QString("pnlTablo%1").arg(slot));
        panel->SetValue(colors_[slot]);
        panel->SetSectionColors(left, right);
        tabs_->addTab(panel, FromCp1251(board.Name));
        panels_[slot] = panel;
    }
    layout->addWidget(tabs_);
    AddOkCancel(this);
}

TTabloColors* TfrmColorConfig::Panel(int slot) const {
    return slot >= 0 && slot < kBoardCount ? panels_[slot] : nullptr;
}

void TfrmColorConfig::accept() {
    for (int slot = 0; slot < kBoardCount; ++slot)
        if (panels_[slot]) colors_[slot] = panels_[slot]->Value();
    QDialog::accept();
}

}  // namespace tablo
