#pragma once
// TfrmCalendar, "Настройка расписания": the schedule calendar of the work folder. A grid of the months
// (rows) and days (columns) where days are marked by dragging (with Ctrl the marks add up, and a drag that
// starts on a marked day unmarks); the playlist panel below shows the files of the first marked day that has
// some, and what is put there goes to every marked day. Days with files are drawn in four colours, days in a
// row with the same files in the same one. seSkip is the number of stops to let pass before the schedule
// sound is played again, rbStart / rbStop the stop event it is played at. The window edits a working copy;
// every change of the files, of seSkip or of the event is an undo step (Ctrl+Z / Ctrl+Y) while it is open.
#include <QDialog>
#include <QUndoStack>
#include <functional>

#include "routedata/Calendar.h"
#include "routedata/CalendarMarks.h"
#include "routedata/PlayList.h"

class QRadioButton;
class QSpinBox;

namespace tablo {

class TReporter;
class TSetup;
class TSimplePlayer;
class TStartup;
class TfPlayListEditor;

// The grid of 13 rows and 32 columns: the day numbers in row 0, the month names in column 0.
class TCalendarGrid : public QWidget {
    Q_OBJECT
public:
    explicit TCalendarGrid(QWidget* parent = nullptr);

    const TCalendarMarks& Marks() const { return marks_; }
    void SetGroups(const TCalendarGroups& groups);
    // A drag from one day to another as the mouse does it (press on the first, release on the second).
    void Drag(int month0, int day0, int month1, int day1, bool ctrl);
    // The cell of a point of the widget: {month, day}, 0 for the fixed row or column, -1 outside.
    std::pair<int, int> CellAt(const QPoint& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kCellWidth = 22, kCellHeight = 20;

signals:
    // A drag cleared the marks (the playlist panel empties at once).
    void Cleared();
    // A drag ended with the marks changed.
    void MarksChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Press(int month, int day, bool ctrl);
    void Release();
    bool InDrag(int month, int day) const;

    int fixedWidth_ = 64;
    TCalendarMarks marks_{};
    TCalendarGroups groups_{};
    bool dragging_ = false, marking_ = true;
    int anchorMonth_ = 0, anchorDay_ = 0, month_ = 0, day_ = 0;
};

class TfrmCalendar : public QDialog {
    Q_OBJECT
public:
    // skip: the settings' number of stops to let pass (0..10).
    TfrmCalendar(const TCalendar& calendar, int skip, const TSetup& setup, TSimplePlayer& player,
                 QWidget* parent = nullptr);

    const TCalendar& Calendar() const { return state_.calendar; }
    int Skip() const { return state_.skip; }
    TCalendarGrid* Grid() const { return grid_; }
    TfPlayListEditor* Panel() const { return panel_; }
    QUndoStack& Undo() { return undo_; }

    // Stores the skip into the settings, writes Setup.cfg and Calendar.xml of the work folder. Reports a
    // failure and returns false.
    bool Save(TSetup& setup, TReporter& reporter) const;

private:
    struct TState {
        TCalendar calendar;
        int skip = 0;
    };
    void Apply(const TState& state);
    void Change(const QString& text, const std::function<void(TState&)>& change);
    // The panel shows the files of the first marked day that has some, or nothing.
    void ShowMarkedFiles();

    QUndoStack undo_;
    TState state_;
    TPlayList files_;
    TCalendarGrid* grid_;
    TfPlayListEditor* panel_;
    QSpinBox* seSkip_;
    QRadioButton *rbStart_, *rbStop_;
};

// Opens the window on Calendar.xml of the work folder (empty when there is none); "Сохранить и выйти"
// writes it back with the skip. True when saved.
bool RunCalendar(QWidget* parent, TStartup& app, TReporter& reporter);

}  // namespace tablo
