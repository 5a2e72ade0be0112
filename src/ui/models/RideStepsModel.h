#pragma once
// The timeline of a simulated ride as a table: one row per event the controller runs — the time, the
// stop, the crossing and the event, the board programs it switches on, the sounds in order (the ones
// missing on the disk marked). The row of the event last run is bold.
#include <QAbstractTableModel>

#include "flashdisk/Ride.h"

namespace tablo {

class TRideStepsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { ColTime, ColStop, ColEvent, ColBoards, ColSounds, ColumnCount };

    explicit TRideStepsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void Reset(const TRide* ride);
    // The row shown bold (-1: none).
    void SetCurrent(int row);
    int Current() const { return current_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "ЧЧ:ММ:СС" of a time in seconds.
    static QString TimeText(double seconds);
    // "3 «Центр»" or "—".
    static QString StopText(const TRideStep& step);
    // "вход → 0007" / "выход → 1002".
    static QString EventText(const TRideStep& step);

private:
    const TRide* ride_ = nullptr;
    int current_ = -1;
};

}  // namespace tablo
