/*
 * Edits the brightness table in a window of drop-down lists and, on OK, stores it in the settings
 * and saves the config. Show fills every list from a table with signals blocked and records it as
 * shown_. After that, any user choice calls Edited, which reads the lists back through Tab and
 * pushes a snapshot step from shown_ to the new table. Undo and redo call Show again, so shown_
 * follows what the lists display. RunBrightness puts the previous table back if saving throws.
 */
#include "ui/dialogs/Brightness.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "core/BrightnessSteps.h"
#include "platform/Error.h"
#include "platform/Reporter.h"
#include "startup/Startup.h"
#include "ui/QtText.h"
#include "ui/commands/SnapshotCommand.h"
#include "ui/dialogs/DialogButtons.h"

namespace tablo {

namespace {

QComboBox* List(QWidget* parent, const QString& name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

// One caption per brightness step in step order, so an item's index is its step.
QStringList Percents() {
    QStringList items;
    for (int i = 0; i < kBrightnessSteps; ++i) items << QString::fromStdString(BrightnessStepText(i));
    return items;
}

}  // namespace

TfrmBrightness::TfrmBrightness(const TBrightnessTab& tab, const DeviceProfile& profile, QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmBrightness");
    setWindowTitle("Настройки яркости табло");
    const QStringList percents = Percents();
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);

    auto* light = new QGroupBox("Зависимость яркости табло от освещенности", this);
    auto* lightGrid = new QGridLayout(light);
    lightGrid->addWidget(new QLabel("Яркость", light), 0, 1);
    for (int i = 0; i < 16; ++i) {
        // The 16 light steps are labelled evenly from 0% to 100% as round(i*100/15): i=1 gives 7%,
        // i=8 gives 53%, i=15 gives 100%.
        const long percent = std::lround(i * 100.0 / 15);
        lightGrid->addWidget(new QLabel(QString("%1%:").arg(percent), light), i + 1, 0, Qt::AlignRight);
        cbl_[i] = List(light, QString("cbl%1").arg(i), percents);
        lightGrid->addWidget(cbl_[i], i + 1, 1);
    }
    // The darkness and sunlight captions sit beside the first and last light rows.
    lightGrid->addWidget(new QLabel("Полная темнота", light), 1, 2);
    lightGrid->addWidget(new QLabel("Прямой солнечный свет", light), 16, 2);
    // Stretch below the last row keeps the light grid packed at the top.
    lightGrid->setRowStretch(17, 1);
    columns->addWidget(light);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    auto* clock = new QGroupBox("Зависимость яркости табло от времени", this);
    auto* clockGrid = new QGridLayout(clock);
    for (int h = 0; h < 24; ++h) {
        // Hours form three bands of eight columns, each band a label row above a list row; hour 13
        // has its label at row 2, column 5 and its list at row 3.
        const int row = h / 8 * 2, column = h % 8;
        clockGrid->addWidget(new QLabel(QString::number(h), clock), row, column, Qt::AlignBottom);
        cbc_[h] = List(clock, QString("cbc%1").arg(h), percents);
        clockGrid->addWidget(cbc_[h], row + 1, column);
    }
    right->addWidget(clock);

    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(new QLabel("Скорость изменения яркости при регулировке", this));
    cbSpeed_ = List(this, "cbSpeed", {"Медленно", "Средне", "Быстро"});
    speedRow->addWidget(cbSpeed_);
    speedRow->addStretch();
    right->addLayout(speedRow);

    auto* control = new QGroupBox("Способ регулировки яркости", this);
    auto* controlGrid = new QGridLayout(control);
    for (int b = 0; b < 8; ++b) {
        const TBoardProfile& board = profile.Boards[b];
        // Only boards whose profile reports Active get a visible row; Tab writes mode 0 for the
        // others.
        boards_[b] = board.Active();
        auto* label = new QLabel(FromCp1251(board.Name) + ":", control);
        label->setObjectName(QString("lblTab%1").arg(b));
        cbbc_[b] =
            List(control, QString("cbbc%1").arg(b), {"Фиксированная яркость", "По датчику освещенности", "По времени"});
        controlGrid->addWidget(label, b, 0);
        controlGrid->addWidget(cbbc_[b], b, 1);
        label->setVisible(boards_[b]);
        cbbc_[b]->setVisible(boards_[b]);
    }
    right->addWidget(control);

    auto* fixedRow = new QHBoxLayout;
    fixedRow->addWidget(new QLabel("Фиксированная яркость", this));
    cbFixed_ = List(this, "cbFixed", percents);
    fixedRow->addWidget(cbFixed_);
    fixedRow->addStretch();
    right->addLayout(fixedRow);
    right->addStretch();

    AddOkCancel(this);
    AddUndoShortcuts(this, undo_);
    // Show runs before the connections below are made, and blocks signals itself, so the initial
    // fill pushes no undo step.
    Show(tab);

    auto edited = [this] { Edited(); };
    for (QComboBox* box : cbl_) connect(box, &QComboBox::currentIndexChanged, this, edited);
    for (QComboBox* box : cbc_) connect(box, &QComboBox::currentIndexChanged, this, edited);
    for (QComboBox* box : cbbc_) connect(box, &QComboBox::currentIndexChanged, this, edited);
    connect(cbSpeed_, &QComboBox::currentIndexChanged, this, edited);
    connect(cbFixed_, &QComboBox::currentIndexChanged, this, edited);
}

TBrightnessTab TfrmBrightness::Tab() const {
    TBrightnessTab tab;
    // Each list index is turned back into a brightness level, the inverse of the mapping Show
    // used.
    for (int i = 0; i < 16; ++i) tab.Light[i] = BrightnessLevelOfChoice(cbl_[i]->currentIndex());
    for (int h = 0; h < 24; ++h) tab.Clock[h] = BrightnessLevelOfChoice(cbc_[h]->currentIndex());
    // max(0, …) turns an empty selection (-1) into mode 0.
    for (int b = 0; b < 8; ++b)
        tab.Control[b] = boards_[b] ? static_cast<uint8_t>(std::max(0, cbbc_[b]->currentIndex())) : 0;
    tab.Speed = static_cast<uint8_t>(std::max(0, cbSpeed_->currentIndex()));
    tab.FixedValue = BrightnessLevelOfChoice(cbFixed_->currentIndex());
    return tab;
}

// Signals are blocked while setting the lists, so Edited does not fire and push a new step while
// undo or redo is replaying one.
void TfrmBrightness::Show(const TBrightnessTab& tab) {
    shown_ = tab;
    auto set = [](QComboBox* box, int index) {
        const QSignalBlocker block(box);
        // An index outside the list leaves the box with no selection rather than a wrong item.
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
    };
    for (int i = 0; i < 16; ++i) set(cbl_[i], BrightnessStepOfLevel(tab.Light[i]));
    for (int h = 0; h < 24; ++h) set(cbc_[h], BrightnessStepOfLevel(tab.Clock[h]));
    // Board modes and the speed are stored as list indices directly; the level lists go through
    // the level-to-step mapping.
    for (int b = 0; b < 8; ++b) set(cbbc_[b], tab.Control[b]);
    set(cbSpeed_, tab.Speed);
    set(cbFixed_, BrightnessStepOfLevel(tab.FixedValue));
}

// A call that changes nothing is dropped. Pushing runs the step's redo, which calls Show(after)
// and moves shown_ to the new table, ready to be the before value of the next step.
void TfrmBrightness::Edited() {
    TBrightnessTab after = Tab();
    if (after == shown_) return;
    // No merge key is given, so each choice is an undo step of its own.
    undo_.push(new TSnapshotCommand<TBrightnessTab>("Яркость", shown_, std::move(after),
                                                    [this](const TBrightnessTab& t) { Show(t); }));
}

// The dialog opens on the current settings' table; anything but OK leaves the settings untouched.
bool RunBrightness(QWidget* parent, TStartup& app, TReporter& reporter) {
    TfrmBrightness dialog(app.Setup().BrightnessTab, app.Profile(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    TSetup& setup = app.Setup();
    const TBrightnessTab before = setup.BrightnessTab;
    // The old table is kept before the new one is set and saved, so a failed save can leave the
    // settings as they were.
    setup.BrightnessTab = dialog.Tab();
    try {
        setup.SaveConfig(TSetup::TConfigSave::UserEdited);
    } catch (const TError& e) {
        // On a failed write the previous table is put back and the error reported.
        setup.BrightnessTab = before;
        reporter.Error(e.what());
        return false;
    }
    return true;
}

}  // namespace tablo
