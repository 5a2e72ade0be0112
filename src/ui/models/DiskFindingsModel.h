#pragma once
// The findings of a flash-disk check as a table: the level (an icon), the file, what is wrong, where in
// the file, and the route and stop of the project it concerns. The proxy shows every finding or the
// errors only.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <vector>

#include "flashdisk/FlashDisk.h"

namespace tablo {

class TDiskFindingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { ColFile, ColWhat, ColWhere, ColStop, ColumnCount };

    explicit TDiskFindingsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The findings and the disk they were found on (for the names of routes and stops).
    void Reset(std::vector<TDiskFinding> findings, const TFlashDisk* disk);
    const TDiskFinding* FindingAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString PlaceText(const TDiskPlace& place) const;

    std::vector<TDiskFinding> findings_;
    const TFlashDisk* disk_ = nullptr;
};

class TDiskFindingsFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TDiskFindingsFilter(TDiskFindingsModel* source, QObject* parent = nullptr);
    void SetErrorsOnly(bool on);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    TDiskFindingsModel* source_;
    bool errorsOnly_ = false;
};

}  // namespace tablo
