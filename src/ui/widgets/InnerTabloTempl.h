#pragma once
// TfInnerTabloTempl: the template panel of an interior board: one button per stop event, each asking for
// the language text templates of that event.
#include <QWidget>

class QPushButton;

namespace tablo {

class TfInnerTabloTempl : public QWidget {
    Q_OBJECT
public:
    explicit TfInnerTabloTempl(QWidget* parent = nullptr);
    // The button of event 0 to 3.
    QPushButton* EventButton(int event) const;

signals:
    void EditEvent(int event);
};

}  // namespace tablo
