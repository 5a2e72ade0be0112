#pragma once
// TfTabloTempl: the layout of a generated board script for a board that is not an interior board ("Табло"):
// what the board shows (start and end, start and end as a running line, the end stop, the route number
// only, the list of stops) and the options of the list. The panel shows a template's Type and Options and
// gives them back; Changed comes after every click of the user.
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace tablo {

class TfTabloTempl : public QWidget {
    Q_OBJECT
public:
    explicit TfTabloTempl(QWidget* parent = nullptr);

    // A Type other than 1, 2, 3, 4, 9 leaves "Выводить только номер маршрута" chosen.
    void SetTemplate(uint8_t type, uint8_t options);
    uint8_t Type() const;
    // Bits 0 to 4 from the controls, all others clear.
    uint8_t Options() const;

    QRadioButton* Layout(uint8_t type) const;

signals:
    void Changed();

private:
    // The list groups and the time check box only serve the list of stops; the end-stop choice only the
    // list as a running line.
    void ApplyEnabling();

    QRadioButton *rbStartEnd_, *rbStartEndRunning_, *rbEnd_, *rbNumber_, *rbList_;
    QGroupBox *gbList_, *gbEnd_, *gbListType_;
    QRadioButton *rbListRunning_, *rbListScroll_, *rbEndFirstLine_, *rbEndTwoLines_, *rbAllStops_, *rbKeyStops_;
    QCheckBox *cbTimeDate_, *cbNumber_;
};

}  // namespace tablo
