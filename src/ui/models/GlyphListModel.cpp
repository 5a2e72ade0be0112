/*
 * Draws font glyphs as enlarged LED pictures and lists them for the font editor. The list reads
 * straight from the font document and refreshes on its signals.
 */
#include "ui/models/GlyphListModel.h"

#include <QPixmap>

#include "ui/QtText.h"
#include "ui/documents/FontDocument.h"

namespace tablo {

QImage GlyphImage(const TMyChar& glyph, int scale) {
    // A zero width or height still yields one cell, scale pixels square, left in the fill colour
    // because the loops below draw nothing.
    QImage image(std::max(glyph.width, 1) * scale, std::max(glyph.height, 1) * scale, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x00, 0x00).rgb());
    for (int c = 0; c < glyph.width; ++c)
        for (int r = 0; r < glyph.height; ++r) {
            const QRgb colour = glyph.Pixel(c, r) ? qRgb(0x00, 0xFC, 0x00) : qRgb(0x20, 0x20, 0x20);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) image.setPixel(c * scale + dx, r * scale + dy, colour);
        }
    return image;
}

TGlyphListModel::TGlyphListModel(TFontDocument& doc, QObject* parent) : QAbstractListModel(parent), doc_(doc) {
    // A replaced font may have a different glyph count, so the whole list resets; replacing a
    // single glyph repaints only its row.
    connect(&doc_, &TFontDocument::FontReplaced, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&doc_, &TFontDocument::GlyphReplaced, this, [this](int i) { emit dataChanged(index(i), index(i)); });
}

int TGlyphListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : doc_.Font().Count(); }

QVariant TGlyphListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= doc_.Font().Count()) return {};
    const TMyChar& glyph = doc_.Font().CharAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            // Row 10 becomes 42, written "02a" and upper-cased to "02A". The label is appended
            // after toUpper, so its own case is kept.
            return QString("%1. ").arg(index.row() + 32, 3, 16, QChar('0')).toUpper() + FromCp1251(glyph.ShortLabel());
        case Qt::ToolTipRole: return FromCp1251(glyph.LongLabel());
        case Qt::DecorationRole: return QPixmap::fromImage(GlyphImage(glyph, 2));
        default: return {};
    }
}

}  // namespace tablo
