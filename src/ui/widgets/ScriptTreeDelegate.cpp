/*
 * An item delegate for the script tree: each row shows its Command as plain text, followed by its
 * Text painted as LED dots by PaintLedText in the library's fonts. sizeHint and paint both use
 * TextRows for the text height, so rows are sized for the dots they draw. Rows without a node, or
 * drawn when no fonts are loaded, use the standard delegate painting.
 */
#include "ui/widgets/ScriptTreeDelegate.h"

#include <QApplication>
#include <QPainter>

#include "fonts/FontsLib.h"
#include "scripts/BoardText.h"
#include "scripts/StrNode.h"
#include "ui/QtText.h"
#include "ui/models/ScriptTreeModel.h"
#include "ui/widgets/LedText.h"

namespace tablo {

namespace {

constexpr int kTextColumns = 320;  // the widest a text is drawn

// Rows of the tallest font the text uses (font 0 where it names none).
int TextRows(const TFontsLib& fonts, const std::string& text) {
    int rows = fonts.FontHeight(0);
    for (const TTextElement& e : TextElements(text)) rows = std::max(rows, fonts.FontHeight(e.font));
    // The clamp keeps each row between 8 and 32 pixels of dots, whatever the fonts report.
    return std::clamp(rows, 8, 32);
}

}  // namespace

TScriptTreeDelegate::TScriptTreeDelegate(const TFontsLib& fonts, QObject* parent)
    : QStyledItemDelegate(parent), fonts_(fonts) {}

QSize TScriptTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TStrNode* node = TScriptTreeModel::NodeOf(index);
    const int label = option.fontMetrics.height() + 4;
    // The root, and elements without text, only need room for their label.
    if (!node || node->Text.empty() || node->IsRoot()) return {200, label};
    // The width is the label, the widest text and a 12-pixel margin. The height is the text rows
    // plus a pixel border, but never less than the label. Example: a 16-row font with an 18-pixel
    // label gives 19.
    return {option.fontMetrics.horizontalAdvance(FromCp1251(node->Command)) + kTextColumns + 12,
            std::max(label, TextRows(fonts_, node->Text) + 3)};
}

void TScriptTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TStrNode* node = TScriptTreeModel::NodeOf(index);
    if (!node || fonts_.LoadedCount() == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) painter->fillRect(option.rect, option.palette.highlight());
    const QString command = FromCp1251(node->Command);
    painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    QRect label = option.rect.adjusted(2, 0, 0, 0);
    painter->drawText(label, Qt::AlignVCenter | Qt::AlignLeft, command);
    if (!node->IsRoot() && !node->Text.empty()) {
        const int x = label.x() + option.fontMetrics.horizontalAdvance(command) + 8;
        const int rows = TextRows(fonts_, node->Text);
        // The text is centred vertically in the row.
        const int y = option.rect.y() + (option.rect.height() - rows) / 2;
        // The text is cut off at the row's right edge. When no room is left, the text and its
        // backing are skipped.
        const int columns = std::min(kTextColumns, option.rect.right() - x);
        if (columns > 0) {
            // A dark backing one pixel wider on each side, so unlit dots show against the row's
            // colours.
            painter->fillRect(x - 1, y - 1, columns + 2, rows + 2, QColor(0x10, 0x10, 0x10));
            // The last argument is the row count rounded up to whole eights. Example: 12 rows give
            // 2, and 16 give 2.
            PaintLedText(*painter, QPoint(x, y), fonts_, node->Text, 1, columns, (rows + 7) / 8);
        }
    }
    painter->restore();
}

}  // namespace tablo
