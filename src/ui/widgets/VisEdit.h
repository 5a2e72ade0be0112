#pragma once
// TVisEdit: the board-text editor control. The text is drawn as the board shows it, every LED a 2 x 2
// square in its colour on a dark board, in the library's fonts; the caret and the selection are drawn
// over it. The keys and the mouse edit through the text-editing model (typing, Alt + key for the Alt
// glyph of the physical key, Backspace, Del, Ins, arrows with Shift, Home, End, the clipboard as
// "CF_STR_TEXT" for board texts plus plain Unicode text for other programs).
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "scripts/TextEditModel.h"

class QMenu;

namespace tablo {

class TFontsLib;
class TMyFont;

class TVisEdit : public QWidget {
    Q_OBJECT
public:
    // The MIME type of a board-text fragment on the clipboard.
    static constexpr const char* kMimeType = "application/x-tablo-cf-str-text";
    static constexpr int kLedPixels = 2;

    TVisEdit(const TFontsLib& fonts, QWidget* parent = nullptr);

    TTextEditModel& Model() { return model_; }
    const std::string& Text() const { return model_.Text(); }
    // Shows a text (not an edit: TextEdited is not sent).
    void SetText(const std::string& boardText);
    // Lines of 8 rows, and the LED columns the text may use.
    void SetLines(int lines);
    void SetColumns(int columns);
    int Columns() const { return columns_; }

    // Picks a glyph of a font for "Вставить символ" (0-based, -1 for none); unset: the character picker.
    std::function<int(const TMyFont& font)> PickCharacter;

    void Copy();
    void Cut();
    void Paste();
    // Takes a key as the control does (tests send their keys here too).
    void TakeKey(QKeyEvent* event);
    // The context menu: "Шрифт", "Настройки шрифта", "Цвет" (boards with colour), "Вставить символ",
    // "Вставить данные".
    QMenu* CreateMenu(QWidget* parent);
    // "Вставить символ": the picked glyph of the current font inserted at the cursor.
    void InsertCharacter();
    QSize sizeHint() const override;

signals:
    // The user changed the text.
    void TextEdited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The caret position nearest to a point.
    int PositionAt(const QPoint& point) const;
    void Edited();

    const TFontsLib& fonts_;
    TTextEditModel model_;
    int lines_ = 1;
    int columns_ = 96;
    bool settingText_ = false;
    // While a drag selects beyond an edge, the selection grows by one element every 100 ms.
    QTimer* dragScroll_;
    int dragDirection_ = 0;
};

}  // namespace tablo
