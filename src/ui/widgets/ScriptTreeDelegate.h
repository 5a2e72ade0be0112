#pragma once
// Draws a row of the script tree as the boards show it: the element's Command as a label, then its Text
// in LED dots at natural size (one pixel a LED) with the library's fonts; the row is as tall as the
// tallest font of its text plus one pixel, at least the label's height.
#include <QStyledItemDelegate>

namespace tablo {

class TFontsLib;

class TScriptTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TScriptTreeDelegate(const TFontsLib& fonts, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TFontsLib& fonts_;
};

}  // namespace tablo
