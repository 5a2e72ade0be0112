#pragma once
// TSizeForm: "Выберите размер шрифта" (height 8, 16, 24 or 32, width 1..255) and "Выберите название
// шрифта" (at most 32 characters, "Безымянный" when left empty).
#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tablo {

struct TFontSize {
    int width = 8;
    int height = 8;
    std::string name;  // Windows-1251
};

class TSizeForm : public QDialog {
    Q_OBJECT
public:
    TSizeForm(const TFontSize& size, QWidget* parent = nullptr);
    TFontSize Size() const;

private:
    QComboBox* cbHeight_;
    QSpinBox* seWidth_;
    QLineEdit* edName_;
};

}  // namespace tablo
