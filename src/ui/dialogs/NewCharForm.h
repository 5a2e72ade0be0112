#pragma once
// TNewCharForm: "Выберите на клавиатуре символ для редактирования". A typed character (code above 32, not
// 127) is a plain glyph; a key pressed with Alt is the Alt glyph of the key's character, taken from the
// physical key, so that a Russian keyboard layout still gives the key's Latin letter (digits, letters in
// upper case, ; = , - . / [ \ ] ' ` and the space bar). Enter or "Ок" confirms.
#include <QDialog>
#include <cstdint>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace tablo {

struct TCharChoice {
    uint8_t code = 0;
    bool alt = false;
};

// The Alt glyph's character of a physical key (the platform's scan code, X keycodes), else of the key
// code; 0 when the key has none.
uint8_t AltCharOfKey(quint32 scanCode, int key);

class TNewCharForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewCharForm(QWidget* parent = nullptr);
    bool HasChoice() const { return chosen_; }
    TCharChoice Choice() const { return choice_; }
    // Takes a key as the dialog does (tests send their keys here too).
    void TakeKey(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(uint8_t code, bool alt);

    QLabel* lbChoice_;
    QPushButton* btnOk_;
    TCharChoice choice_;
    bool chosen_ = false;
};

}  // namespace tablo
