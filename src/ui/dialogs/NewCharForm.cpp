/*
 * Picks the character to edit from a key press. The dialog's buttons never take focus, so every
 * key reaches TakeKey. Enter there accepts once something is chosen, and Escape cancels. An Alt
 * press is resolved by its physical key through AltCharOfKey. Any other key counts by the single
 * Windows-1251 byte it types.
 */
#include "ui/dialogs/NewCharForm.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <string_view>

#include "ui/QtText.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

uint8_t AltCharOfKey(quint32 scanCode, int key) {
    // X keycodes of the keys of a PC keyboard (the Linux input code plus 8), whatever the layout.
    static const struct {
        quint32 first;
        const char* chars;
    } rows[] = {{10, "1234567890-="}, {24, "QWERTYUIOP[]"}, {38, "ASDFGHJKL;'`"}, {51, "\\ZXCVBNM,./"}, {65, " "}};
    // A scan code inside a row maps to that row's character: 12 lies in the row starting at 10, at
    // index 2, giving '3'. A scan code outside every row gives 0, with no fallback to the key
    // code.
    if (scanCode != 0) {
        for (const auto& row : rows) {
            const quint32 n = static_cast<quint32>(std::strlen(row.chars));
            if (scanCode >= row.first && scanCode < row.first + n)
                return static_cast<uint8_t>(row.chars[scanCode - row.first]);
        }
        return 0;
    }
    // Without a scan code (a platform that gives none): the key code, Latin keys only.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<uint8_t>(key);
    for (const char c : std::string_view(";=,-./[\\]'` "))
        if (key == c) return static_cast<uint8_t>(c);
    if (key == Qt::Key_QuoteLeft) return '`';
    return 0;
}

TNewCharForm::TNewCharForm(QWidget* parent) : QDialog(parent) {
    setObjectName("NewCharForm");
    setWindowTitle("Новый символ");
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel("Выберите на клавиатуре символ для редактирования", this);
    prompt->setObjectName("lbPrompt");
    layout->addWidget(prompt);
    auto* hint = new QLabel("Символ с Alt — вариант буквы, которой нет в Windows-1251 (например, башкирской).", this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    lbChoice_ = new QLabel("—", this);
    lbChoice_->setObjectName("lbChoice");
    lbChoice_->setAlignment(Qt::AlignCenter);
    lbChoice_->setStyleSheet("font-size: 20pt; color: #e6b800;");
    layout->addWidget(lbChoice_);
    QDialogButtonBox* buttons = AddOkCancel(this);
    btnOk_ = OkButton(buttons);
    // Ok stays disabled until a character is chosen.
    btnOk_->setEnabled(false);
    // Keys go to the dialog, not to its buttons.
    for (QPushButton* b : buttons->findChildren<QPushButton*>()) b->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
}

void TNewCharForm::Choose(uint8_t code, bool alt) {
    choice_ = {code, alt};
    chosen_ = true;
    // A space would be invisible, so it is shown by name.
    const QString key = code == ' ' ? QString("Пробел") : FromCp1251(std::string(1, static_cast<char>(code)));
    lbChoice_->setText(alt ? "ALT+" + key : key);
    btnOk_->setEnabled(true);
}

void TNewCharForm::TakeKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (chosen_) accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // With Alt, only the physical key counts, and a key with no entry in the table is ignored.
    if (event->modifiers() & Qt::AltModifier) {
        if (const uint8_t c = AltCharOfKey(event->nativeScanCode(), event->key())) Choose(c, true);
        return;
    }
    const std::string typed = ToCp1251(event->text());
    // Keys that type nothing, such as bare modifiers, or that type more than one byte are ignored.
    if (typed.size() != 1) return;
    const auto code = static_cast<uint8_t>(typed[0]);
    // Space and control codes are refused here, so a space can be chosen only with Alt, through
    // scan code 65.
    if (code > 32 && code != 127) Choose(code, false);
}

void TNewCharForm::keyPressEvent(QKeyEvent* event) { TakeKey(event); }

}  // namespace tablo
