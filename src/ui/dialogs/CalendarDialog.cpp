/*
 * Edits the schedule calendar. A 13×32 grid has a header row, a month-name column and 31 day
 * cells, and days are marked on it by mouse drags. A playlist panel beside it shows and edits the
 * files of the marked days. The window keeps the calendar and the skip count in state_. Each
 * change goes onto undo_ as a snapshot command whose callback, Apply, is the only place that
 * assigns state_ and refreshes the widgets. RunCalendar loads Calendar.xml from the work
 * directory, shows the dialog, and saves the configuration and the calendar only after "Сохранить
 * и выйти".
 */
#include "ui/dialogs/CalendarDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Setup.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Reporter.h"
#include "startup/Startup.h"
#include "ui/SimplePlayer.h"
#include "ui/commands/SnapshotCommand.h"
#include "ui/dialogs/DialogButtons.h"
#include "ui/models/PlaylistModel.h"
#include "ui/widgets/PlayListEditor.h"

namespace tablo {

namespace {

const char* const kMonths[12] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                 "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

// The colours of the groups, and of the groups' days while marked.
const QColor kGroupColours[4] = {QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 0, 255)};
// Group numbers 0–3 index both tables. -1 in groups_ means no group, and such a day stays white or
// turns cyan while marked.
const QColor kMarkedColours[4] = {QColor(128, 128, 255), QColor(128, 255, 128), QColor(255, 128, 128),
                                  QColor(255, 128, 255)};

std::filesystem::path CalendarFile(const TSetup& setup) { return NativePath(JoinPath(setup.WorkDir, "Calendar.xml")); }

}  // namespace

// ---- the grid ----

TCalendarGrid::TCalendarGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("sgCalendar");
    // 64 pixels, or wider when the month names need it in the font of the desktop.
    for (const char* month : kMonths) fixedWidth_ = std::max(fixedWidth_, fontMetrics().horizontalAdvance(month) + 8);
    for (auto& month : groups_) month.fill(-1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The width is the month column, 31 day cells and one pixel for the closing border line. The 13
// rows are the header plus 12 months.
QSize TCalendarGrid::sizeHint() const { return {fixedWidth_ + 31 * kCellWidth + 1, 13 * kCellHeight + 1}; }

void TCalendarGrid::SetGroups(const TCalendarGroups& groups) {
    groups_ = groups;
    update();
}

std::pair<int, int> TCalendarGrid::CellAt(const QPoint& p) const {
    // A point outside the grid gives {-1, -1}. Inside, row 0 is the header and day 0 the month
    // column, and callers reject both.
    if (p.x() < 0 || p.y() < 0 || p.y() >= 13 * kCellHeight || p.x() >= fixedWidth_ + 31 * kCellWidth) return {-1, -1};
    // A point at x = fixedWidth_ + 2·kCellWidth + 1 falls in day 3.
    const int day = p.x() < fixedWidth_ ? 0 : (p.x() - fixedWidth_) / kCellWidth + 1;
    return {p.y() / kCellHeight, day};
}

bool TCalendarGrid::InDrag(int month, int day) const {
    // The drag covers the rectangle between the anchor and the current cell. Dragging from March
    // 10 to May 2 covers months 3–5, days 2–10.
    return dragging_ && month >= std::min(anchorMonth_, month_) && month <= std::max(anchorMonth_, month_) &&
           day >= std::min(anchorDay_, day_) && day <= std::max(anchorDay_, day_);
}

void TCalendarGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    painter.setPen(QColor(192, 192, 192));
    for (int row = 0; row < 13; ++row)
        for (int column = 0; column < 32; ++column) {
            const QRect cell(column == 0 ? 0 : fixedWidth_ + (column - 1) * kCellWidth, row * kCellHeight,
                             column == 0 ? fixedWidth_ : kCellWidth, kCellHeight);
            QColor fill = Qt::white;
            QString text;
            if (row == 0 || column == 0) {
                fill = face;
                text = row == 0 ? (column == 0 ? QString() : QString::number(column)) : QString(kMonths[row - 1]);
            } else if (!CalendarDayExists(row, column)) {
                fill = QColor(128, 128, 128);
            } else {
                // Inside a running drag a cell shows the mode being applied, not its stored mark.
                // marks_ changes only on release.
                const bool marked = InDrag(row, column) ? marking_ : marks_[row - 1][column - 1];
                const int group = groups_[row - 1][column - 1];
                if (group >= 0)
                    fill = marked ? kMarkedColours[group] : kGroupColours[group];
                else if (marked)
                    fill = QColor(0, 255, 255);
                if (marked) text = "1";
            }
            painter.fillRect(cell, fill);
            painter.drawRect(cell);
            if (!text.isEmpty()) {
                painter.setPen(row == 0 || column == 0 ? palette().color(QPalette::ButtonText) : QColor(Qt::black));
                painter.drawText(cell, Qt::AlignCenter, text);
                // The pen goes back to grey so the next cell border is drawn in the grid colour.
                painter.setPen(QColor(192, 192, 192));
            }
        }
}

void TCalendarGrid::Press(int month, int day, bool ctrl) {
    // A plain press always marks. Ctrl on a marked day unmarks, and Ctrl on an unmarked day marks.
    marking_ = !ctrl || !marks_[month - 1][day - 1];
    if (!ctrl) {
        // A plain press drops every earlier mark. Cleared lets the window empty the panel.
        marks_ = {};
        emit Cleared();
    }
    anchorMonth_ = month_ = month;
    anchorDay_ = day_ = day;
    dragging_ = true;
    update();
}

void TCalendarGrid::Release() {
    if (!dragging_) return;
    dragging_ = false;
    // The whole rectangle is written into marks_ once, with the mode chosen at the press.
    MarkCalendarDays(marks_, anchorMonth_, anchorDay_, month_, day_, marking_);
    update();
    emit MarksChanged();
}

// Runs a press, move and release without the mouse. The end cell is taken as given, unclamped.
void TCalendarGrid::Drag(int month0, int day0, int month1, int day1, bool ctrl) {
    Press(month0, day0, ctrl);
    month_ = month1;
    day_ = day1;
    Release();
}

void TCalendarGrid::mousePressEvent(QMouseEvent* event) {
    const auto [month, day] = CellAt(event->position().toPoint());
    // Only a left press on a day cell starts a drag. Header cells and points outside the grid are
    // ignored.
    if (event->button() != Qt::LeftButton || month < 1 || day < 1) return;
    Press(month, day, event->modifiers() & Qt::ControlModifier);
}

void TCalendarGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    const QPoint p = event->position().toPoint();
    // Unlike CellAt, a move is clamped, so dragging past an edge stretches the range to month 1 or
    // 12 and day 1 or 31.
    const int month = std::clamp(p.y() / kCellHeight, 1, 12);
    const int day = std::clamp((p.x() - fixedWidth_) / kCellWidth + 1, 1, 31);
    // A repaint happens only when the pointer enters another cell.
    if (month == month_ && day == day_) return;
    month_ = month;
    day_ = day;
    update();
}

void TCalendarGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Release();
}

// ---- the window ----

TfrmCalendar::TfrmCalendar(const TCalendar& calendar, int skip, const TSetup& setup, TSimplePlayer& player,
                           QWidget* parent)
    : QDialog(parent), state_{calendar, std::clamp(skip, 0, 10)} {
    setObjectName("frmCalendar");
    setWindowTitle("Настройка расписания");
    auto* layout = new QVBoxLayout(this);
    grid_ = new TCalendarGrid(this);
    layout->addWidget(grid_);
    panel_ = new TfPlayListEditor(files_, undo_, setup, player, this);
    layout->addWidget(panel_, 1);

    auto* skipRow = new QHBoxLayout;
    skipRow->addWidget(new QLabel("Пропускать ", this));
    seSkip_ = new QSpinBox(this);
    seSkip_->setObjectName("seSkip");
    seSkip_->setRange(0, 10);
    skipRow->addWidget(seSkip_);
    skipRow->addWidget(new QLabel("остановок перед повтором", this));
    skipRow->addSpacing(24);
    skipRow->addWidget(new QLabel("Проигрывать на событии:", this));
    rbStart_ = new QRadioButton("Отправка к остановке", this);
    rbStart_->setObjectName("rbStart");
    rbStop_ = new QRadioButton("Остановка", this);
    rbStop_->setObjectName("rbStop");
    skipRow->addWidget(rbStart_);
    skipRow->addWidget(rbStop_);
    skipRow->addStretch();
    layout->addLayout(skipRow);

    QDialogButtonBox* buttons = AddOkCancel(this);
    QPushButton* save = OkButton(buttons);
    save->setText("Сохранить и выйти");
    save->setObjectName("btnSaveAndExit");
    // The buttons are found by the object name AddOkCancel gave them, then renamed.
    auto* exit = buttons->findChild<QPushButton*>("btnCancel");
    exit->setText("Выйти без сохранения");
    exit->setObjectName("btnExit");
    AddUndoShortcuts(this, undo_);
    Apply(state_);

    // A plain press clears all marks, so the panel is emptied with no undo step.
    connect(grid_, &TCalendarGrid::Cleared, this, [this] { panel_->Model().Replace(TPlayList()); });
    connect(grid_, &TCalendarGrid::MarksChanged, this, &TfrmCalendar::ShowMarkedFiles);
    // A change in the panel is a change of every marked day; with no day marked it only stays in the panel.
    panel_->Model().Commit = [this](const QString& text, const TPlayList& after) {
        const TCalendarMarks& marks = grid_->Marks();
        // count gives the number of marked days in a month, and any nonzero count counts as true.
        const bool any = std::any_of(marks.begin(), marks.end(),
                                     [](const auto& month) { return std::count(month.begin(), month.end(), true); });
        if (!any) {
            panel_->Model().Replace(after);
            return;
        }
        // One undo step writes the same playlist into every marked day.
        Change(text, [&](TState& s) {
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= 31; ++d)
                    if (marks[m - 1][d - 1]) *s.calendar.PlayList(m, d) = after;
        });
    };
    connect(seSkip_, &QSpinBox::valueChanged, this,
            [this](int value) { Change("Пропуск остановок", [value](TState& s) { s.skip = value; }); });
    connect(rbStart_, &QRadioButton::toggled, this,
            [this](bool on) { Change("Событие", [on](TState& s) { s.calendar.Event = on ? 0 : 2; }); });
    resize(sizeHint().width(), 560);
}

// state_ is left as it is here. It changes only when the command calls Apply with the after
// snapshot.
void TfrmCalendar::Change(const QString& text, const std::function<void(TState&)>& change) {
    TState after = state_;
    change(after);
    undo_.push(new TSnapshotCommand<TState>(text, state_, std::move(after), [this](const TState& s) { Apply(s); }));
}

void TfrmCalendar::Apply(const TState& state) {
    state_ = state;
    grid_->SetGroups(CalendarColourGroups(state_.calendar));
    {
        // The blockers stop the setValue and setChecked below from emitting and pushing another
        // undo step from inside Apply.
        const QSignalBlocker a(seSkip_), b(rbStart_), c(rbStop_);
        seSkip_->setValue(state_.skip);
        (state_.calendar.Event != 0 ? rbStop_ : rbStart_)->setChecked(true);
    }
    ShowMarkedFiles();
}

void TfrmCalendar::ShowMarkedFiles() {
    const auto [month, day] = FirstMarkedDayWithFiles(state_.calendar, grid_->Marks());
    // The panel shows the first marked day that has files, or an empty list when there is none.
    const TPlayList shown = month > 0 ? *state_.calendar.PlayList(month, day) : TPlayList();
    // The panel is replaced only when its contents differ from the chosen list.
    if (!(shown == files_)) panel_->Model().Replace(shown);
}

bool TfrmCalendar::Save(TSetup& setup, TReporter& reporter) const {
    const int before = setup.Skip;
    // setup.Skip is set before saving so that SaveConfig writes it, and it is put back when either
    // save throws.
    setup.Skip = state_.skip;
    try {
        setup.SaveConfig(TSetup::TConfigSave::UserEdited);
        state_.calendar.Save(CalendarFile(setup), setup);
    } catch (const TError& e) {
        setup.Skip = before;
        reporter.Error(e.what());
        return false;
    }
    return true;
}

bool RunCalendar(QWidget* parent, TStartup& app, TReporter& reporter) {
    TCalendar calendar;
    try {
        // A calendar that fails to load is reported and the dialog is never shown.
        calendar.Load(CalendarFile(app.Setup()), app.Setup());
    } catch (const TError& e) {
        reporter.Error(e.what());
        return false;
    }
    TSimplePlayer player;
    TfrmCalendar dialog(calendar, app.Setup().Skip, app.Setup(), player, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // true only when the dialog was accepted and both saves succeeded.
    return dialog.Save(app.Setup(), reporter);
}

}  // namespace tablo
