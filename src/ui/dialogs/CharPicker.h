#pragma once
// The character picker ("Вставить символ"): every glyph of a font in a grid, drawn as LEDs; a click picks
// the glyph under the pointer and closes; Esc or a click elsewhere picks nothing.
#include <QDialog>

class QListWidget;

namespace tablo {

class TMyFont;

class TCharPicker : public QDialog {
    Q_OBJECT
public:
    TCharPicker(const TMyFont& font, QWidget* parent = nullptr);
    // The glyph picked (0-based), -1 for none.
    int Picked() const { return picked_; }
    QListWidget* Glyphs() const { return lbGlyphs_; }

private:
    QListWidget* lbGlyphs_;
    int picked_ = -1;
};

}  // namespace tablo
