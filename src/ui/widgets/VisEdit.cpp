/*
 * Draws the board text as LED cells and turns keys, mouse clicks, drags and menu choices into
 * calls on the text-editing model. Every paint reads the model's first shown element, selection,
 * cursor and insert mode, and turns element offsets into LED columns by subtracting the offset of
 * the first shown element. PositionAt does the reverse for the mouse. The model's OnChange
 * callback scrolls to the cursor, repaints and reports an edit unless SetText is running, so a
 * programmatic load never emits TextEdited. While a drag stays beyond the left or right edge, a
 * 100 ms timer keeps extending the selection.
 */
#include "ui/widgets/VisEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include "fonts/FontsLib.h"
#include "scripts/BoardText.h"
#include "ui/QtText.h"
#include "ui/dialogs/CharPicker.h"
#include "ui/dialogs/NewCharForm.h"
#include "ui/widgets/LedText.h"

namespace tablo {

// The model is given the font library's address, and fonts_ holds a reference, so the library must
// outlive the control.
TVisEdit::TVisEdit(const TFontsLib& fonts, QWidget* parent) : QWidget(parent), fonts_(fonts), model_(&fonts) {
    setObjectName("VisEdit");
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle before drawing, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);
    dragScroll_ = new QTimer(this);
    dragScroll_->setInterval(100);
    // Each tick moves the cursor one element with the extend flag set, so the selection grows
    // toward the edge the mouse has passed. It then scrolls so the caret stays within the columns_
    // shown.
    connect(dragScroll_, &QTimer::timeout, this, [this] {
        if (dragDirection_ < 0) model_.MoveLeft(true);
        if (dragDirection_ > 0) model_.MoveRight(true);
        model_.ScrollToCursor(columns_);
        update();
    });
    // settingText_ stops a SetText load from being reported as a user edit, while scrolling and
    // repainting still happen.
    model_.OnChange = [this] {
        model_.ScrollToCursor(columns_);
        update();
        if (!settingText_) Edited();
    };
}

void TVisEdit::Edited() { emit TextEdited(); }

void TVisEdit::SetText(const std::string& boardText) {
    // Any OnChange that fires during the load sees the flag and skips Edited.
    settingText_ = true;
    model_.SetText(boardText);
    settingText_ = false;
    update();
}

void TVisEdit::SetLines(int lines) {
    // At least one line. The model gets the same count, so its layout matches the rows drawn.
    lines_ = std::max(lines, 1);
    model_.SetYSize(lines_);
    updateGeometry();
    update();
}

void TVisEdit::SetColumns(int columns) {
    // At least 8 LED columns. sizeHint and paintEvent both depend on columns_, so the geometry is
    // refreshed.
    columns_ = std::max(columns, 8);
    updateGeometry();
    update();
}

// A 2-pixel margin on each side around columns_ by lines_ × 8 LEDs of kLedPixels. For example, 96
// columns and 1 line give 196 × 20.
QSize TVisEdit::sizeHint() const { return {columns_ * kLedPixels + 4, lines_ * 8 * kLedPixels + 4}; }

void TVisEdit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x10, 0x10, 0x10));
    const int px = kLedPixels;
    const int rows = lines_ * 8;
    const QColor dark(0x30, 0x30, 0x30);
    // An unlit LED is one pixel at the top-left of its 2-pixel cell, which gives a dim grid of
    // dots.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns_; ++x) p.fillRect(2 + x * px, 2 + y * px, 1, 1, dark);
    // The selection behind the LEDs.
    const int shift = model_.OffsetOf(model_.FirstShown());
    if (model_.Selected()) {
        // The selection is clipped to the visible columns [0, columns_). When it lies wholly
        // outside them, to <= from and nothing is drawn.
        const int from = std::max(model_.OffsetOf(model_.SelStart()) - shift, 0);
        const int to = std::min(model_.OffsetOf(model_.SelEnd()) - shift, columns_);
        if (to > from) p.fillRect(2 + from * px, 2, (to - from) * px, rows * px, QColor(0x40, 0x40, 0x80));
    }
    // The LEDs are drawn after the selection so that they sit on top of it.
    PaintLedText(p, QPoint(2, 2), model_, px, columns_, lines_);
    // The caret is drawn only while focused, which is why the focus events repaint.
    if (hasFocus()) {
        // The caret starts one pixel left of the cursor's column. It is 2 px wide in insert mode
        // and 4 px otherwise, and spans all rows plus one pixel above and below.
        const int cx = 2 + (model_.OffsetOf(model_.Cursor()) - shift) * px;
        p.fillRect(cx - 1, 1, model_.InsertMode() ? 2 : 4, rows * px + 2, QColor(0xE6, 0xB8, 0x00));
    }
}

int TVisEdit::PositionAt(const QPoint& point) const {
    // Turns x into an absolute LED column. For example, x = 22 with kLedPixels 2 gives column 10,
    // plus the offset of the first shown element.
    const int column = (point.x() - 2) / kLedPixels + model_.OffsetOf(model_.FirstShown());
    int best = model_.FirstShown();
    // Positions run up to ElementCount, the end position, and the scan stops at the first element
    // starting right of the column. The last start at or left of the column wins, moved one
    // further in its right half. For an element at offset 10 with width 6, columns 10–12 give i
    // and columns 13–15 give i + 1.
    for (int i = model_.FirstShown(); i <= model_.ElementCount(); ++i) {
        if (model_.OffsetOf(i) > column) break;
        best = i;
        // Past the middle of an element the caret goes after it.
        if (i < model_.ElementCount() && column >= model_.OffsetOf(i) + model_.ElementWidth(i) / 2) best = i + 1;
    }
    return std::min(best, model_.ElementCount());
}

void TVisEdit::mousePressEvent(QMouseEvent* event) {
    setFocus();
    // Shift+click passes the extend flag, the same one a drag uses to grow the selection.
    model_.SetCursor(PositionAt(event->position().toPoint()), (event->modifiers() & Qt::ShiftModifier) != 0);
    update();
}

void TVisEdit::mouseMoveEvent(QMouseEvent* event) {
    // Only left-button drags select.
    if (!(event->buttons() & Qt::LeftButton)) return;
    const int x = event->position().toPoint().x();
    // -1 left of the control, 1 at or past its right edge, 0 inside.
    dragDirection_ = x < 0 ? -1 : x >= width() ? 1 : 0;
    // Outside the control the timer moves the cursor instead of the point. PositionAt would only
    // clamp to the first shown element there.
    if (dragDirection_ != 0) {
        if (!dragScroll_->isActive()) dragScroll_->start();
        return;
    }
    // Back inside, the point sets the cursor directly and the timer stops.
    dragScroll_->stop();
    model_.SetCursor(PositionAt(event->position().toPoint()), true);
    update();
}

void TVisEdit::mouseReleaseEvent(QMouseEvent*) {
    // Clearing the direction too means a stray tick cannot move the cursor after release.
    dragScroll_->stop();
    dragDirection_ = 0;
}

void TVisEdit::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TVisEdit::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TVisEdit::Copy() {
    if (!model_.Selected()) return;
    // The clipboard takes ownership of the QMimeData passed to setMimeData.
    auto* data = new QMimeData;
    const std::string board = model_.CopyBoardText();
    // The board fragment goes on the clipboard as raw bytes under kMimeType, so its codes survive
    // a round trip.
    data->setData(kMimeType, QByteArray(board.data(), static_cast<qsizetype>(board.size())));
    // Other programs get the plain text of the whole text.
    data->setText(FromCp1251(model_.CopyPlainText()));
    QApplication::clipboard()->setMimeData(data);
}

void TVisEdit::Cut() {
    if (!model_.Selected()) return;
    Copy();
    // Copy runs before the deletion so the clipboard holds what was removed.
    model_.DeleteSelection();
}

void TVisEdit::Paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return;
    // data() gives an empty array when the clipboard has no board fragment. Both forms are handed
    // to the model.
    const QByteArray board = data->data(kMimeType);
    model_.Paste(std::string_view(board.constData(), static_cast<size_t>(board.size())), ToCp1251(data->text()));
}

void TVisEdit::TakeKey(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        case Qt::Key_Left: model_.MoveLeft(shift); break;
        case Qt::Key_Right: model_.MoveRight(shift); break;
        case Qt::Key_Home: model_.Home(shift); break;
        case Qt::Key_End: model_.End(shift); break;
        case Qt::Key_Backspace: model_.Backspace(); break;
        // Shift+Del, Ctrl+Ins and Shift+Ins are kept as clipboard keys alongside Ctrl+X, Ctrl+C
        // and Ctrl+V.
        case Qt::Key_Delete:
            if (shift)
                Cut();
            else
                model_.Delete();
            break;
        case Qt::Key_Insert:
            if (ctrl)
                Copy();
            else if (shift)
                Paste();
            else
                model_.ToggleInsertMode();
            break;
        default:
            if (ctrl && event->key() == Qt::Key_C) {
                Copy();
            } else if (ctrl && event->key() == Qt::Key_V) {
                Paste();
            } else if (ctrl && event->key() == Qt::Key_X) {
                Cut();
            } else if (ctrl && event->key() == Qt::Key_A) {
                // Selects from position 0 to the end position.
                model_.Select(0, model_.ElementCount());
            } else if (event->modifiers() & Qt::AltModifier) {
                // The native scan code goes along with the key code so that the physical key's Alt
                // glyph is found. A 0 result types nothing.
                if (const uint8_t key = AltCharOfKey(event->nativeScanCode(), event->key())) model_.TypeAlt(key);
            } else {
                // Other keys type their text converted to CP1251, byte by byte. Bytes below 32 and
                // 127 are dropped, so Enter, Tab or Esc type no characters.
                const std::string typed = ToCp1251(event->text());
                for (unsigned char c : typed)
                    if (c >= 32 && c != 127) model_.TypeChar(c);
            }
    }
    // Every key, handled or not, ends with a scroll to the cursor and a repaint.
    model_.ScrollToCursor(columns_);
    update();
}

void TVisEdit::keyPressEvent(QKeyEvent* event) { TakeKey(event); }

// The menu is built anew each time, so its checks and enabled states reflect the model at that
// moment.
QMenu* TVisEdit::CreateMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName("mnuVisEdit");
    QMenu* fontMenu = menu->addMenu("Шрифт");
    // One checkable entry per loaded font. The current font is checked, and fonts the model says
    // do not fit are disabled.
    for (int i = 0; i < fonts_.LoadedCount(); ++i) {
        QAction* a = fontMenu->addAction(FromCp1251(fonts_.Font(i)->Name()));
        a->setCheckable(true);
        a->setChecked(FontNumberOf(model_.CurFont()) == i);
        a->setEnabled(model_.FontFits(i));
        connect(a, &QAction::triggered, this, [this, i] { model_.SetCurFont(static_cast<uint8_t>(i)); });
    }
    QMenu* settings = menu->addMenu("Настройки шрифта");
    QAction* first = settings->addAction("Вывод в первую строку");
    QAction* second = settings->addAction("Вывод во вторую строку");
    QAction* variable = settings->addAction("Переменная ширина букв");
    for (QAction* a : {first, second, variable}) a->setCheckable(true);
    const uint8_t params = model_.FontParams();
    // FontParams 1 checks the first-line entry and 3 the second-line entry. Any other value checks
    // neither.
    first->setChecked(params == 1);
    second->setChecked(params == 3);
    first->setEnabled(model_.LineChoiceEnabled());
    second->setEnabled(model_.LineChoiceEnabled());
    // Checked when the kFontVariableWidth bit of the current font is set.
    variable->setChecked(model_.CurFont() & kFontVariableWidth);
    connect(first, &QAction::triggered, this, [this] { model_.SetSecondLine(false); });
    connect(second, &QAction::triggered, this, [this] { model_.SetSecondLine(true); });
    connect(variable, &QAction::triggered, this, [this](bool on) { model_.SetVariableWidth(on); });
    // The colour entries pass indices 0, 1 and 2 in the order of the names.
    if (model_.ColoursShown()) {
        QMenu* colours = menu->addMenu("Цвет");
        const char* const names[] = {"Красный", "Жёлтый", "Зелёный"};
        for (int c = 0; c < 3; ++c)
            connect(colours->addAction(names[c]), &QAction::triggered, this,
                    [this, c] { model_.SetCurColor(static_cast<uint8_t>(c)); });
    }
    connect(menu->addAction("Вставить символ"), &QAction::triggered, this, &TVisEdit::InsertCharacter);
    QMenu* data = menu->addMenu("Вставить данные");
    // Each data field inserts its code as a fragment at the cursor.
    for (int field : DataMenuFields())
        connect(data->addAction(FromCp1251(FieldCaption(field))), &QAction::triggered, this,
                [this, field] { model_.InsertFragment(FieldCode(field)); });
    return menu;
}

void TVisEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateMenu(this);
    // exec blocks until the menu closes. The menu is then released with deleteLater.
    menu->exec(event->globalPos());
    menu->deleteLater();
}

void TVisEdit::InsertCharacter() {
    // The font number is taken from the current font. Without such a font nothing is inserted.
    const TMyFont* font = fonts_.Font(FontNumberOf(model_.CurFont()));
    if (!font) return;
    int picked = -1;
    // When set, the hook replaces the modal picker.
    if (PickCharacter) {
        picked = PickCharacter(*font);
    } else {
        TCharPicker picker(*font, this);
        // The picker opens just below the control.
        picker.move(mapToGlobal(QPoint(0, height())));
        if (picker.exec() == QDialog::Accepted) picked = picker.Picked();
    }
    // -1 (nothing picked) and any index outside the font are ignored.
    if (picked < 0 || picked >= font->Count()) return;
    const TMyChar& glyph = font->CharAt(picked);
    // The model gets the glyph's code, whether it has an Alt form, its special flag and its
    // 1-based number in the font.
    model_.InsertGlyph(glyph.code, glyph.alt != 0, glyph.special, picked + 1);
}

}  // namespace tablo
