/*
 * A form for a board template: a layout type chosen from five radio buttons, plus option controls
 * that are kept as bits of one byte. SetTemplate sets every control from a (type, options) pair;
 * Type and Options read them back. ApplyEnabling enables the list-related controls only when the
 * list layout is chosen. It runs after the form is built, after each layout or list-style click,
 * and after each SetTemplate. Any user click emits Changed.
 */
#include "ui/widgets/TabloTempl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tablo {

namespace {

// Each option has its own bit. Example: end-stop-in-first-line together with time and date gives 1
// | 8 = 9.
constexpr uint8_t kEndFirstLine = 1 << 0;
constexpr uint8_t kListScroll = 1 << 1;
constexpr uint8_t kKeyStops = 1 << 2;
constexpr uint8_t kTimeDate = 1 << 3;
constexpr uint8_t kRouteNumber = 1 << 4;

QRadioButton* Radio(QWidget* parent, QLayout* layout, const char* name, const char* text) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

// A group of two exclusive choices; the first is checked.
QGroupBox* Pair(QWidget* parent, QLayout* layout, const char* name, const char* title, QRadioButton*& first,
                const char* firstName, const char* firstText, QRadioButton*& second, const char* secondName,
                const char* secondText) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    auto* inner = new QVBoxLayout(group);
    first = Radio(group, inner, firstName, firstText);
    second = Radio(group, inner, secondName, secondText);
    // Checking one button of a pair is enough, because buttons with the same parent are exclusive
    // in Qt, and so the group is never left with neither set.
    first->setChecked(true);
    layout->addWidget(group);
    return group;
}

}  // namespace

TfTabloTempl::TfTabloTempl(QWidget* parent) : QWidget(parent) {
    setObjectName("fTabloTempl");
    auto* layout = new QVBoxLayout(this);
    auto* board = new QGroupBox("Табло", this);
    board->setObjectName("gbTablo");
    auto* inner = new QVBoxLayout(board);
    rbStartEnd_ = Radio(board, inner, "rbStartEnd", "Выводить начальную и конечную остановки");
    rbStartEndRunning_ = Radio(board, inner, "rbStartEndRunning", "Выводить начальную и конечную (бегущая строка)");
    rbEnd_ = Radio(board, inner, "rbEnd", "Выводить конечную остановку");
    rbNumber_ = Radio(board, inner, "rbNumberOnly", "Выводить только номер маршрута");
    rbList_ = Radio(board, inner, "rbList", "Выводить список остановок");
    // The number-only layout is the starting choice, matching what Type reports for unknown
    // values.
    rbNumber_->setChecked(true);
    layout->addWidget(board);

    gbList_ = Pair(this, layout, "gbList", "Список остановок", rbListRunning_, "rbListRunning",
                   "Выводить список бегущей строкой", rbListScroll_, "rbListScroll", "Выводить список скроллингом");
    gbEnd_ = Pair(this, layout, "gbEnd", "Конечная остановка", rbEndFirstLine_, "rbEndFirstLine",
                  "Выводить конечную остановку в первой строке", rbEndTwoLines_, "rbEndTwoLines",
                  "Выводить список остановок в две строки");
    gbListType_ = Pair(this, layout, "gbListType", "Тип списка остановок", rbAllStops_, "rbAllStops",
                       "Выводить все остановки маршрута", rbKeyStops_, "rbKeyStops", "Выводить ключевые остановки");
    cbTimeDate_ = new QCheckBox("Выводить время и дату", this);
    cbTimeDate_->setObjectName("cbTimeDate");
    layout->addWidget(cbTimeDate_);
    cbNumber_ = new QCheckBox("Выводить номер маршрута", this);
    cbNumber_->setObjectName("cbRouteNumber");
    layout->addWidget(cbNumber_);
    layout->addStretch();

    // Layout and list-style buttons change which controls are enabled, so these buttons run
    // ApplyEnabling before they report the change.
    for (QRadioButton* b : {rbStartEnd_, rbStartEndRunning_, rbEnd_, rbNumber_, rbList_, rbListRunning_, rbListScroll_})
        connect(b, &QRadioButton::clicked, this, [this] {
            ApplyEnabling();
            emit Changed();
        });
    // These controls don't affect enabling, so they only forward Changed.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{rbEndFirstLine_, rbEndTwoLines_, rbAllStops_,
                                                                      rbKeyStops_, cbTimeDate_, cbNumber_})
        connect(b, &QAbstractButton::clicked, this, &TfTabloTempl::Changed);
    ApplyEnabling();
}

// Maps a stored type code to its radio button. Example: type 9 selects the running start-and-end
// layout. Codes other than 1, 2, 4 and 9 select number only.
QRadioButton* TfTabloTempl::Layout(uint8_t type) const {
    switch (type) {
        case 1: return rbStartEnd_;
        case 9: return rbStartEndRunning_;
        case 2: return rbEnd_;
        case 4: return rbList_;
        default: return rbNumber_;
    }
}

void TfTabloTempl::SetTemplate(uint8_t type, uint8_t options) {
    // A type with no button of its own, such as 3, checks the number-only button.
    Layout(type)->setChecked(true);
    (options & kListScroll ? rbListScroll_ : rbListRunning_)->setChecked(true);
    (options & kEndFirstLine ? rbEndFirstLine_ : rbEndTwoLines_)->setChecked(true);
    (options & kKeyStops ? rbKeyStops_ : rbAllStops_)->setChecked(true);
    // The options are applied even to controls that ApplyEnabling disables, so they are kept while
    // another layout is chosen.
    cbTimeDate_->setChecked(options & kTimeDate);
    cbNumber_->setChecked(options & kRouteNumber);
    ApplyEnabling();
}

uint8_t TfTabloTempl::Type() const {
    for (uint8_t type : {1, 9, 2, 4})
        if (Layout(type)->isChecked()) return type;
    // Returned when none of the four listed layouts is checked, which means number only.
    return 3;
}

uint8_t TfTabloTempl::Options() const {
    uint8_t options = 0;
    // Each bit is read from its control, including disabled ones, so options survive changing the
    // layout. Example: two lines, scrolling, key stops and route number give 2 | 4 | 16 = 22.
    if (rbEndFirstLine_->isChecked()) options |= kEndFirstLine;
    if (rbListScroll_->isChecked()) options |= kListScroll;
    if (rbKeyStops_->isChecked()) options |= kKeyStops;
    if (cbTimeDate_->isChecked()) options |= kTimeDate;
    if (cbNumber_->isChecked()) options |= kRouteNumber;
    return options;
}

void TfTabloTempl::ApplyEnabling() {
    const bool list = rbList_->isChecked();
    gbList_->setEnabled(list);
    gbListType_->setEnabled(list);
    cbTimeDate_->setEnabled(list);
    // The end-stop choice applies only to a running list, so it is turned off for scrolling.
    gbEnd_->setEnabled(list && rbListRunning_->isChecked());
}

}  // namespace tablo
