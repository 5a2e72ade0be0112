#include "ui/widgets/VisEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include "fonts/BoardPicture.h"
#include "fonts/FontsLib.h"
#include "scripts/BoardText.h"
#include "ui/QtText.h"
#include "ui/dialogs/CharPicker.h"
#include "ui/dialogs/NewCharForm.h"

namespace tablo {

namespace {

QColor LedColour(int colour) {
    const uint32_t rgb = kBoardPalette[static_cast<size_t>(kPixRed + std::clamp(colour, 0, 2))];
    return QColor::fromRgb(rgb);
}

// The glyphs one element shows: one glyph, or a field's sample characters.
std::vector<TMyChar> GlyphsOf(const TFontsLib& fonts, const TTextElement& e) {
    const TFontSelector font = e.font;
    switch (e.code.kind) {
        case TCodeKind::Plain:
        case TCodeKind::Slash: return {fonts.GetGlyphByCode(font, static_cast<uint8_t>(e.code.value), false)};
        case TCodeKind::Alt: return {fonts.GetGlyphByCode(font, static_cast<uint8_t>(e.code.value), true)};
        case TCodeKind::Number: return {fonts.GetGlyphByNumber(font, e.code.value)};
        case TCodeKind::Field: {
            std::vector<TMyChar> glyphs;
            for (unsigned char c : FieldSample(e.code.value)) glyphs.push_back(fonts.GetGlyphByCode(font, c, false));
            return glyphs;
        }
        default: return {};
    }
}

}  // namespace

TVisEdit::TVisEdit(const TFontsLib& fonts, QWidget* parent) : QWidget(parent), fonts_(fonts), model_(&fonts) {
    setObjectName("VisEdit");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::IBeamCursor);
    model_.OnChange = [this] {
        model_.ScrollToCursor(columns_);
        update();
        if (!settingText_) Edited();
    };
}

void TVisEdit::Edited() { emit TextEdited(); }

void TVisEdit::SetText(const std::string& boardText) {
    settingText_ = true;
    model_.SetText(boardText);
    settingText_ = false;
    update();
}

void TVisEdit::SetLines(int lines) {
    lines_ = std::max(lines, 1);
    model_.SetYSize(lines_);
    updateGeometry();
    update();
}

void TVisEdit::SetColumns(int columns) {
    columns_ = std::max(columns, 8);
    updateGeometry();
    update();
}

QSize TVisEdit::sizeHint() const { return {columns_ * kLedPixels + 4, lines_ * 8 * kLedPixels + 4}; }

void TVisEdit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x10, 0x10, 0x10));
    const int px = kLedPixels;
    const int rows = lines_ * 8;
    const QColor dark(0x30, 0x30, 0x30);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns_; ++x) p.fillRect(2 + x * px, 2 + y * px, 1, 1, dark);
    const int first = model_.FirstShown();
    const int shift = model_.OffsetOf(first);
    const auto& elements = model_.Elements();
    for (int i = first; i < static_cast<int>(elements.size()); ++i) {
        const TTextElement& e = elements[static_cast<size_t>(i)];
        int x = model_.OffsetOf(i) - shift;
        if (x >= columns_) break;
        const bool selected = model_.Selected() && i >= model_.SelStart() && i < model_.SelEnd();
        const int width = model_.ElementWidth(i);
        if (selected) p.fillRect(2 + x * px, 2, width * px, rows * px, QColor(0x40, 0x40, 0x80));
        // An 8-row font with the lower-line bit goes to the second line.
        const int top = (e.font & kFontLowerLine) && lines_ > 1 ? 8 : 0;
        const QColor lit = LedColour(e.colour);
        for (const TMyChar& g : GlyphsOf(fonts_, e)) {
            for (int c = 0; c < g.width && x + c < columns_; ++c)
                for (int r = 0; r < g.height && top + r < rows; ++r)
                    if (g.Pixel(c, r)) p.fillRect(2 + (x + c) * px, 2 + (top + r) * px, px, px, lit);
            x += g.width;
        }
    }
    if (hasFocus()) {
        const int cx = 2 + (model_.OffsetOf(model_.Cursor()) - shift) * px;
        p.fillRect(cx - 1, 1, model_.InsertMode() ? 2 : 4, rows * px + 2, QColor(0xE6, 0xB8, 0x00));
    }
}

int TVisEdit::PositionAt(const QPoint& point) const {
    const int column = (point.x() - 2) / kLedPixels + model_.OffsetOf(model_.FirstShown());
    int best = model_.FirstShown();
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
    model_.SetCursor(PositionAt(event->position().toPoint()), (event->modifiers() & Qt::ShiftModifier) != 0);
    update();
}

void TVisEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    model_.SetCursor(PositionAt(event->position().toPoint()), true);
    update();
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
    auto* data = new QMimeData;
    const std::string board = model_.CopyBoardText();
    data->setData(kMimeType, QByteArray(board.data(), static_cast<qsizetype>(board.size())));
    // Other programs get the plain text of the whole text.
    data->setText(FromCp1251(model_.CopyPlainText()));
    QApplication::clipboard()->setMimeData(data);
}

void TVisEdit::Cut() {
    if (!model_.Selected()) return;
    Copy();
    model_.DeleteSelection();
}

void TVisEdit::Paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return;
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
                model_.Select(0, model_.ElementCount());
            } else if (event->modifiers() & Qt::AltModifier) {
                if (const uint8_t key = AltCharOfKey(event->nativeScanCode(), event->key())) model_.TypeAlt(key);
            } else {
                const std::string typed = ToCp1251(event->text());
                for (unsigned char c : typed)
                    if (c >= 32 && c != 127) model_.TypeChar(c);
            }
    }
    model_.ScrollToCursor(columns_);
    update();
}

void TVisEdit::keyPressEvent(QKeyEvent* event) { TakeKey(event); }

QMenu* TVisEdit::CreateMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName("mnuVisEdit");
    QMenu* fontMenu = menu->addMenu("Шрифт");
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
    first->setChecked(params == 1);
    second->setChecked(params == 3);
    first->setEnabled(model_.LineChoiceEnabled());
    second->setEnabled(model_.LineChoiceEnabled());
    variable->setChecked(model_.CurFont() & kFontVariableWidth);
    connect(first, &QAction::triggered, this, [this] { model_.SetSecondLine(false); });
    connect(second, &QAction::triggered, this, [this] { model_.SetSecondLine(true); });
    connect(variable, &QAction::triggered, this, [this](bool on) { model_.SetVariableWidth(on); });
    if (model_.ColoursShown()) {
        QMenu* colours = menu->addMenu("Цвет");
        const char* const names[] = {"Красный", "Жёлтый", "Зелёный"};
        for (int c = 0; c < 3; ++c)
            connect(colours->addAction(names[c]), &QAction::triggered, this,
                    [this, c] { model_.SetCurColor(static_cast<uint8_t>(c)); });
    }
    connect(menu->addAction("Вставить символ"), &QAction::triggered, this, &TVisEdit::InsertCharacter);
    QMenu* data = menu->addMenu("Вставить данные");
    for (int field : DataMenuFields())
        connect(data->addAction(FromCp1251(FieldCaption(field))), &QAction::triggered, this,
                [this, field] { model_.InsertFragment(FieldCode(field)); });
    return menu;
}

void TVisEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateMenu(this);
    menu->exec(event->globalPos());
    menu->deleteLater();
}

void TVisEdit::InsertCharacter() {
    const TMyFont* font = fonts_.Font(FontNumberOf(model_.CurFont()));
    if (!font) return;
    int picked = -1;
    if (PickCharacter) {
        picked = PickCharacter(*font);
    } else {
        TCharPicker picker(*font, this);
        picker.move(mapToGlobal(QPoint(0, height())));
        if (picker.exec() == QDialog::Accepted) picked = picker.Picked();
    }
    if (picked < 0 || picked >= font->Count()) return;
    const TMyChar& glyph = font->CharAt(picked);
    model_.InsertGlyph(glyph.code, glyph.alt != 0, glyph.special, picked + 1);
}

}  // namespace tablo
