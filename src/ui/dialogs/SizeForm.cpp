/*
 * Lets the user edit a font's height, width and name, and returns them as a TFontSize. Size()
 * reads the controls, falls back to "Безымянный" when the name is empty and cuts the name to
 * kMaxFontName.
 */
#include "ui/dialogs/SizeForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "fonts/MyFont.h"
#include "ui/QtText.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

TSizeForm::TSizeForm(const TFontSize& size, QWidget* parent) : QDialog(parent) {
    setObjectName("SizeForm");
    setWindowTitle("Свойства шрифта");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Выберите размер шрифта", this));
    auto* form = new QFormLayout;
    cbHeight_ = new QComboBox(this);
    cbHeight_->setObjectName("cbHeight");
    for (int h : {8, 16, 24, 32}) cbHeight_->addItem(QString::number(h), h);
    // findData returns -1 for a height that is not 8, 16, 24 or 32, such as 12, and that falls
    // back to the first entry, 8.
    cbHeight_->setCurrentIndex(std::max(0, cbHeight_->findData(size.height)));
    form->addRow("Высота", cbHeight_);
    seWidth_ = new QSpinBox(this);
    seWidth_->setObjectName("seWidth");
    seWidth_->setRange(1, 255);
    // The spin box clamps a width outside 1..255, so 300 shows as 255.
    seWidth_->setValue(size.width);
    form->addRow("Ширина", seWidth_);
    layout->addLayout(form);
    layout->addWidget(new QLabel("Выберите название шрифта", this));
    edName_ = new QLineEdit(size.name.empty() ? QString("Безымянный") : FromCp1251(size.name), this);
    edName_->setObjectName("edName");
    edName_->setMaxLength(kMaxFontName);
    layout->addWidget(edName_);
    AddOkCancel(this);
}

TFontSize TSizeForm::Size() const {
    TFontSize s;
    s.height = cbHeight_->currentData().toInt();
    s.width = seWidth_->value();
    const QString name = edName_->text().trimmed();
    // The name is trimmed before the empty test, so a name of only spaces is stored as
    // "Безымянный". The length cut is applied to the encoded string.
    s.name = ToCp1251(name.isEmpty() ? QString("Безымянный") : name).substr(0, kMaxFontName);
    return s;
}

}  // namespace tablo
