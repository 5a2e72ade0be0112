/*
 * A panel of four combo boxes, each picking one of 64 colour codes, with a TColorsPreview below
 * them. SetValue splits a packed board colour into codes and sets the boxes; Value packs the
 * current indices back into one value. Any change of index calls Repaint, which passes the packed
 * value to the preview. The preview's section style and proportions are taken from the
 * TBoardProfile once, when the panel is built.
 */
#include "ui/widgets/TabloColors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/DeviceProfile.h"
#include "routedata/Route.h"
#include "ui/widgets/ColorsPreview.h"

namespace tablo {
namespace {

constexpr int kCodes = 64;

// A chooser of the 64 codes: each item a swatch of its colour with the code beside it, the item's
// index being the code.
QComboBox* CodeChooser(QWidget* parent, const char* name) {
    auto* chooser = new QComboBox(parent);
    chooser->setObjectName(name);
    chooser->setMaxVisibleItems(16);
    for (int code = 0; code < kCodes; ++code) {
        QPixmap swatch(28, 14);
        swatch.fill(ColorOfCode(code));
        const QColor c = ColorOfCode(code);
        // The label is the code, right-aligned to two places, followed by the colour as its
        // upper-case "#RRGGBB" name.
        chooser->addItem(QIcon(swatch), QString("%1  (%2)").arg(code, 2).arg(c.name().toUpper()));
    }
    chooser->setIconSize(QSize(28, 14));
    return chooser;
}

}  // namespace

TTabloColors::TTabloColors(const TBoardProfile& board, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    static const char* const names[kChoosers] = {"cbNumberColor", "cbNumberBack", "cbTextColor", "cbTextBack"};
    static const char* const captions[kChoosers] = {"Цвет шрифта номера", "Цвет фона номера", "Цвет шрифта текста",
                                                    "Цвет фона текста"};
    for (int i = 0; i < kChoosers; ++i) {
        choosers_[i] = CodeChooser(this, names[i]);
        form->addRow(QString(captions[i]) + ":", choosers_[i]);
        connect(choosers_[i], &QComboBox::currentIndexChanged, this, &TTabloColors::Repaint);
    }
    layout->addLayout(form);
    layout->addWidget(new QLabel("Предпросмотр:", this));
    preview_ = new TColorsPreview(this);
    preview_->setObjectName("imgPreview");
    using K = TColorsPreview::TSofitKind;
    // NumberSofit takes precedence; a SofitWidth alone chooses Standart.
    preview_->SetSofitKind(board.NumberSofit ? K::Number : board.SofitWidth != 0 ? K::Standart : K::None);
    // Both values are checked so the ratio never divides by zero. Example: SofitWidth 4 and Height
    // 2 give 8 / 16 = 0.5.
    if (board.SofitWidth != 0 && board.Height != 0)
        // The strips as wide, against the height, as the board's sections are (2-pixel units, 8-pixel rows).
        preview_->SetSofitProportion(board.SofitWidth * 2.0 / (board.Height * 8.0));
    layout->addWidget(preview_);
    layout->addStretch();
    // Run last, once the preview exists, so this first repaint reaches it.
    SetValue(kDefaultBoardColor);
}

void TTabloColors::SetValue(uint32_t value) {
    const std::array<uint8_t, 4> codes = UnpackBoardColor(value);
    // The mask keeps each code within 0..63, the range of items in each box.
    for (int i = 0; i < kChoosers; ++i) choosers_[i]->setCurrentIndex(codes[i] & 0x3F);
    Repaint();
}

std::array<int, TTabloColors::kChoosers> TTabloColors::Codes() const {
    std::array<int, kChoosers> codes{};
    // An index of -1, meaning no item is chosen, counts as code 0.
    for (int i = 0; i < kChoosers; ++i) codes[i] = std::max(0, choosers_[i]->currentIndex());
    return codes;
}

uint32_t TTabloColors::Value() const {
    const std::array<int, kChoosers> c = Codes();
    // The four codes are passed in chooser order: number colour, number background, text colour,
    // text background.
    return PackBoardColor(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]),
                          static_cast<uint8_t>(c[3]));
}

// The new colours go straight to the preview; the chosen codes are left as they are.
void TTabloColors::SetSectionColors(const QColor& left, const QColor& right) {
    preview_->SetLeftColor(left);
    preview_->SetRightColor(right);
}

void TTabloColors::Repaint() {
    if (preview_ == nullptr) return;  // still being built
    preview_->SetBoardColor(Value());
}

}  // namespace tablo
