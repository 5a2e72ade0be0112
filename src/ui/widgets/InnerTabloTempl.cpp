/*
 * Builds a column of four buttons for the stop events 0 to 3; each button emits EditEvent with its
 * index when clicked, and EventButton finds a button again by its object name.
 */
#include "ui/widgets/InnerTabloTempl.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace tablo {

TfInnerTabloTempl::TfInnerTabloTempl(QWidget* parent) : QWidget(parent) {
    setObjectName("fInnerTabloTempl");
    auto* layout = new QVBoxLayout(this);
    const char* captions[] = {"Отправка к остановке", "Приближение к остановке", "Остановка", "Конечная остановка"};
    for (int e = 0; e < 4; ++e) {
        auto* button = new QPushButton(captions[e], this);
        // EventButton looks a button up by this same name pattern, so an index outside 0 to 3
        // finds no button and gives a null pointer.
        button->setObjectName(QString("btnEvent%1").arg(e));
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, e] { emit EditEvent(e); });
    }
    layout->addStretch();
}

QPushButton* TfInnerTabloTempl::EventButton(int event) const {
    return findChild<QPushButton*>(QString("btnEvent%1").arg(event));
}

}  // namespace tablo
