/*
 * Lets the user edit a scrolling block's font, speed and lines, and builds the edited TScrolling
 * back from the widgets. The constructor copies the value into the controls. Scrolling() reads the
 * controls again on every call, converting the texts between Windows-1251 and QString.
 */
#include "ui/dialogs/Scrolling.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "fonts/FontsLib.h"
#include "ui/QtText.h"
#include "ui/dialogs/BlockParams.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

TfrmScrolling::TfrmScrolling(const TScrolling& scrolling, const TFontsLib& fonts, int boardRows, QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmScrolling");
    setWindowTitle("Скроллинг");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Выберите шрифт для скроллинга:", this));
    lbFonts_ = new QListWidget(this);
    lbFonts_->setObjectName("lbFonts");
    for (int i = 0; i < fonts.LoadedCount(); ++i) {
        const TMyFont* font = fonts.Font(i);
        // Each row reads "index. name", so a list row equals the font index that is stored in
        // TScrolling::font.
        auto* item = new QListWidgetItem(QString("%1. %2").arg(i).arg(FromCp1251(font->Name())), lbFonts_);
        if (font->CellHeight() > boardRows) {
            // The row stays visible but cannot be selected, for example a 16-row font on an 8-row
            // board.
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            item->setToolTip("Шрифт выше табло");
        }
    }
    // This clamps the stored font index into the loaded range. With no fonts loaded the upper
    // bound is max(-1, 0) = 0.
    lbFonts_->setCurrentRow(std::clamp(scrolling.font, 0, std::max(fonts.LoadedCount() - 1, 0)));
    lbFonts_->setMaximumHeight(140);
    layout->addWidget(lbFonts_);
    layout->addWidget(new QLabel("Выберите скорость скроллинга:", this));
    cbSpeed_ = new QComboBox(this);
    cbSpeed_->setObjectName("cbSpeed");
    cbSpeed_->addItems(SpeedCaptions());
    // A stored speed outside 0..4 is shown at the nearest end, so 7 shows as 4 and -1 as 0.
    cbSpeed_->setCurrentIndex(std::clamp(scrolling.speed, 0, 4));
    layout->addWidget(cbSpeed_);
    layout->addWidget(new QLabel("Строки (каждая строка выезжает снизу):", this));
    meLines_ = new QPlainTextEdit(this);
    meLines_->setObjectName("meLines");
    QStringList lines;
    for (const std::string& line : scrolling.lines) lines << FromCp1251(line);
    meLines_->setPlainText(lines.join('\n'));
    layout->addWidget(meLines_, 1);
    AddOkCancel(this);
    resize(420, 440);
}

TScrolling TfrmScrolling::Scrolling() const {
    TScrolling s;
    // currentRow is -1 when nothing is selected, and that becomes font 0.
    s.font = std::max(lbFonts_->currentRow(), 0);
    s.speed = cbSpeed_->currentIndex();
    const QString text = meLines_->toPlainText();
    // An empty editor gives no lines rather than one empty line, because splitting "" yields a
    // single empty string.
    if (!text.isEmpty())
        for (const QString& line : text.split('\n')) s.lines.push_back(ToCp1251(line));
    return s;
}

}  // namespace tablo
