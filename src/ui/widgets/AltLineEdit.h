#pragma once
// TAltLineEdit: a one-line field for names that may hold letters Windows-1251 lacks. Alt with a digit, a
// letter or one of ; = , - . / [ \ ] ' ` inserts the Alt marker "•" (byte 0x95) and the key's character
// (letters upper-cased) at the caret; the pair then behaves as one character: Delete and Backspace remove
// it whole, and the caret never rests between the marker and its character (arrows, clicks and typing
// step over the pair).
#include <QLineEdit>

namespace tablo {

class TAltLineEdit : public QLineEdit {
    Q_OBJECT
public:
    // The marker as the field shows it (Windows-1251 0x95).
    static constexpr char16_t kMarker = u'\u2022';

    explicit TAltLineEdit(QWidget* parent = nullptr);

    // Takes a key as the field does (tests send their keys here too).
    void TakeKey(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Whether position lies between a marker and its character.
    bool InsidePair(int position) const;
    void StepOutOfPair(int oldPosition, int newPosition);
};

}  // namespace tablo
