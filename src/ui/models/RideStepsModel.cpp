/*
 * Shows the steps of one ride as a five-column table. Reset swaps the ride inside a model reset.
 * SetCurrent moves the bold row and refreshes only the rows whose font changes. data builds each
 * cell on demand from the step, using the static text helpers for time, stop and event. The model
 * keeps only the pointer, so the ride must stay alive until the next Reset.
 */
#include "ui/models/RideStepsModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <cmath>

#include "ui/QtText.h"

namespace tablo {

// The old bold row number means nothing in the new ride, so it is cleared. A null ride gives zero
// rows.
void TRideStepsModel::Reset(const TRide* ride) {
    beginResetModel();
    ride_ = ride;
    current_ = -1;
    endResetModel();
}

// The row is stored as given. data bolds it only when it matches a shown row.
void TRideStepsModel::SetCurrent(int row) {
    const int old = current_;
    current_ = row;
    // Both the old and the new row are refreshed, so the old row loses its bold. Rows outside the
    // table, -1 included, are skipped.
    for (int r : {old, row})
        if (r >= 0 && r < rowCount()) emit dataChanged(index(r, 0), index(r, ColumnCount - 1), {Qt::FontRole});
}

int TRideStepsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !ride_ ? 0 : static_cast<int>(ride_->steps.size());
}

int TRideStepsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Negative times count as zero and seconds are rounded. For example, 3725.6 rounds to 3726 and
// gives "01:02:06". Hours do not wrap at 24, so 90000 gives "25:00:00".
QString TRideStepsModel::TimeText(double seconds) {
    const long total = std::lround(std::max(seconds, 0.0));
    return QString("%1:%2:%3")
        .arg(total / 3600, 2, 10, QChar('0'))
        .arg(total / 60 % 60, 2, 10, QChar('0'))
        .arg(total % 60, 2, 10, QChar('0'));
}

// The stop number is zero-based in the step and shown one-based: stop 2 shows as "3". A negative
// stop shows a dash.
QString TRideStepsModel::StopText(const TRideStep& step) {
    if (step.stop < 0) return "—";
    QString text = QString::number(step.stop + 1);
    if (!step.stopName.empty()) text += " «" + FromCp1251(step.stopName) + "»";
    return text;
}

QString TRideStepsModel::EventText(const TRideStep& step) {
    static const char* const kKinds[] = {"отправка", "приближение", "остановка"};
    // start takes precedence over entering. The event number is padded to four digits, so 7 gives
    // "0007".
    QString text = QString(step.start      ? "начало"
                           : step.entering ? "вход"
                                           : "выход") +
                   " → " + QString("%1").arg(step.eventNumber, 4, 10, QChar('0'));
    // The kind label is added only when the step has an event and its kind is 0 to 2.
    if (step.event && step.event->kind >= 0 && step.event->kind <= 2)
        text += QString(" (%1)").arg(kKinds[step.event->kind]);
    return text;
}

QVariant TRideStepsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !ride_ || index.row() >= rowCount()) return {};
    const TRideStep& step = ride_->steps[static_cast<size_t>(index.row())];
    // The font is checked before any column, so every cell of the current row is bold.
    if (role == Qt::FontRole && index.row() == current_) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // The sounds column takes a fixed foreground colour as soon as any of its files is not
    // present.
    if (role == Qt::ForegroundRole && index.column() == ColSounds) {
        for (const auto& [file, present] : step.sounds)
            if (!present) return QBrush(QColor(0xE0, 0x50, 0x50));
        return {};
    }
    // The display and tooltip roles share the same text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case ColTime: return TimeText(step.time);
        case ColStop: return StopText(step);
        case ColEvent: return EventText(step);
        case ColBoards: {
            // The boards whose program this event changed (the event files repeat the unchanged ones).
            const TRideStep* before = index.row() > 0 ? &ride_->steps[static_cast<size_t>(index.row() - 1)] : nullptr;
            QStringList boards;
            for (const TBoardSwitch& s : step.switched) {
                const auto b = static_cast<size_t>(s.board);
                // A board is listed only when its in-force value differs from the previous step's.
                // The first row has no previous step, so it lists every switched board. A board
                // index past inForce is skipped.
                if (b >= step.inForce.size() || (before && before->inForce[b] == step.inForce[b])) continue;
                const QString source = FromUtf8(s.source);
                // Only the part after the last '/' is shown; with no '/', the whole source is
                // shown. Board 2 with source "a/b/c.txt" gives "2: c.txt".
                boards << QString("%1: %2").arg(s.board).arg(source.mid(source.lastIndexOf('/') + 1));
            }
            return boards.join(", ");
        }
        case ColSounds: {
            QStringList sounds;
            for (const auto& [file, present] : step.sounds) {
                const QString name = FromUtf8(file);
                sounds << name.mid(name.lastIndexOf('/') + 1) + (present ? QString() : QString(" (нет на диске)"));
            }
            // The schedule label comes after the sound files.
            if (step.schedule) sounds << "расписание";
            return sounds.join(", ");
        }
        default: return {};
    }
}

QVariant TRideStepsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case ColTime: return "Время";
        case ColStop: return "Остановка";
        case ColEvent: return "Событие";
        case ColBoards: return "Табло";
        case ColSounds: return "Звуки";
        default: return {};
    }
}

}  // namespace tablo
