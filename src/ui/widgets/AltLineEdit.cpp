/*
 * Keeps each marker-and-character pair in the line edit acting as one character. Keys go through
 * TakeKey: an Alt key that AltCharOfKey maps to a character inserts the marker and the upper-cased
 * character if the length limit allows, and Backspace or Delete next to a marker removes both
 * characters. Every caret move then passes StepOutOfPair, which pushes the caret off the spot
 * between marker and character.
 */
#include "ui/widgets/AltLineEdit.h"

#include <QKeyEvent>

#include "ui/dialogs/NewCharForm.h"

namespace tablo {

TAltLineEdit::TAltLineEdit(QWidget* parent) : QLineEdit(parent) {
    // Connected here so that every caret move, whether from keys, clicks or an insertion, is
    // checked by StepOutOfPair.
    connect(this, &QLineEdit::cursorPositionChanged, this, &TAltLineEdit::StepOutOfPair);
}

bool TAltLineEdit::InsidePair(int position) const {
    const QString t = text();
    // Position 0 and the end can never be inside a pair; e.g. in the text "•A", position 1 is
    // inside and positions 0 and 2 are not.
    return position > 0 && position < t.size() && t[position - 1] == QChar(kMarker);
}

void TAltLineEdit::StepOutOfPair(int oldPosition, int newPosition) {
    // While text is selected the caret stays where the selection puts it.
    if (!InsidePair(newPosition) || hasSelectedText()) return;
    // Moving left lands before the marker; any other way past the character.
    setCursorPosition(newPosition < oldPosition ? newPosition - 1 : newPosition + 1);
}

void TAltLineEdit::keyPressEvent(QKeyEvent* event) { TakeKey(event); }

void TAltLineEdit::TakeKey(QKeyEvent* event) {
    const int pos = cursorPosition();
    const QString t = text();
    if (event->modifiers() & Qt::AltModifier) {
        // A result of 0 or a space means the key gives no Alt character, and the key falls through
        // to the normal handling below.
        const uint8_t c = AltCharOfKey(event->nativeScanCode(), event->key());
        if (c != 0 && c != ' ') {
            // The pair adds two characters and a selection it replaces frees its own length; e.g.
            // maxLength 10 with 9 characters and nothing selected gives 11 > 10, so nothing is
            // inserted but the key is still consumed.
            if (!isReadOnly() && t.size() + 2 <= maxLength() + (hasSelectedText() ? selectedText().size() : 0))
                insert(QString(QChar(kMarker)) + QChar(c).toUpper());
            event->accept();
            return;
        }
    }
    if (!hasSelectedText() && !isReadOnly()) {
        // A marker and its character go together.
        if (event->key() == Qt::Key_Backspace && pos >= 2 && t[pos - 2] == QChar(kMarker)) {
            // Selecting both characters and deleting them in one step keeps the marker from being
            // left alone.
            setSelection(pos - 2, 2);
            del();
            event->accept();
            return;
        }
        // The check pos + 1 < size makes sure a character follows the marker before two characters
        // are selected.
        if (event->key() == Qt::Key_Delete && pos + 1 < t.size() && t[pos] == QChar(kMarker)) {
            setSelection(pos, 2);
            del();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace tablo
