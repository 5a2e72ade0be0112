#pragma once
// The glyphs of the font being edited, one row each: the glyph's place plus 32 in three hexadecimal digits
// and its label ("020. A", "021. A+B"), and its picture (lit LEDs green on a dark cell) as the decoration.
#include <QAbstractListModel>
#include <QImage>

namespace tablo {

class TFontDocument;
struct TMyChar;

// A glyph drawn with every pixel a scale x scale block: lit green, unlit dark.
QImage GlyphImage(const TMyChar& glyph, int scale);

class TGlyphListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TGlyphListModel(TFontDocument& doc, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    TFontDocument& doc_;
};

}  // namespace tablo
