/*
 * Fills a popup list in icon mode with one LED picture per glyph, in the font's order, so a row
 * number is a glyph index. A click stores that row in picked_ and accepts. The popup window flag
 * closes the window on a click outside, and then picked_ stays -1.
 */
#include "ui/dialogs/CharPicker.h"

#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

#include "fonts/MyFont.h"
#include "ui/QtText.h"
#include "ui/models/GlyphListModel.h"

namespace tablo {

TCharPicker::TCharPicker(const TMyFont& font, QWidget* parent) : QDialog(parent, Qt::Popup) {
    setObjectName("CharPicker");
    setWindowTitle("Вставить символ");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    lbGlyphs_ = new QListWidget(this);
    lbGlyphs_->setObjectName("lbGlyphs");
    lbGlyphs_->setViewMode(QListView::IconMode);
    lbGlyphs_->setResizeMode(QListView::Adjust);
    lbGlyphs_->setMovement(QListView::Static);
    // Every dot a square of 32 / glyph width pixels (at least 1).
    const int scale = std::max(1, 32 / std::max(font.Width(), 1));
    lbGlyphs_->setIconSize(QSize(font.Width() * scale, font.CellHeight() * scale));
    lbGlyphs_->setSpacing(2);
    for (int i = 0; i < font.Count(); ++i) {
        const TMyChar& glyph = font.CharAt(i);
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(GlyphImage(glyph, scale))), QString(), lbGlyphs_);
        item->setToolTip(FromCp1251(glyph.LongLabel()));
    }
    layout->addWidget(lbGlyphs_);
    connect(lbGlyphs_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        picked_ = lbGlyphs_->row(item);
        accept();
    });
    // The width is fixed at 600 and the height estimates the rows from the glyphs per row, capped
    // at 384. For example, width 8 gives scale 4 and 600 / 38 = 15 glyphs per row, so 100 glyphs
    // make 7 rows; with cell height 8 that is 40 + 7 * 38 = 306.
    resize(600, std::min(384, 40 + (font.Count() / std::max(1, 600 / (font.Width() * scale + 6)) + 1) *
                                       (font.CellHeight() * scale + 6)));
}

}  // namespace tablo
