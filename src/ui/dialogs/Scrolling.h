#pragma once
// TfrmScrolling: the lines of a scrolling block, its font ("Выберите шрифт для скроллинга:", fonts taller
// than the board cannot be chosen) and its speed ("Выберите скорость скроллинга:"). The lines are board
// texts as they stand: codes, Alt letters and data fields are kept.
#include <QDialog>

#include "scripts/ScriptEditing.h"

class QComboBox;
class QListWidget;
class QPlainTextEdit;

namespace tablo {

class TfrmScrolling : public QDialog {
    Q_OBJECT
public:
    // boardRows: rows of the board (8 per line).
    TfrmScrolling(const TScrolling& scrolling, const TFontsLib& fonts, int boardRows, QWidget* parent = nullptr);
    TScrolling Scrolling() const;

private:
    QListWidget* lbFonts_;
    QComboBox* cbSpeed_;
    QPlainTextEdit* meLines_;
};

}  // namespace tablo
