#pragma once
// The stop database as a table for the stop database window: one row per stop in the database's order
// (its names' collation order), the name, the number of stop points, the announcement and the key. Key
// stops are bold. The filter proxy keeps the rows whose upper-cased name holds the filter text, and sorts
// the name column by the database's own order, so that 20,000 stops filter as the user types.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <string>

#include "routedata/BusStopDescription.h"

namespace tablo {

class TStopsDocument;

class TStopsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { ColName, ColPoints, ColSound, ColKey, ColumnCount };

    explicit TStopsModel(TStopsDocument& doc, QObject* parent = nullptr);

    // The stop of a row (of this model); nullptr outside the list.
    const TBusStopDescriptionPtr* StopAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TStopsDocument& doc_;
};

class TStopsFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TStopsFilterProxy(TStopsModel* source, QObject* parent = nullptr);

    // The text to find in the names (Windows-1251; compared upper-cased); empty shows every stop.
    void SetFilter(const std::string& text);
    const std::string& Filter() const { return filter_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    TStopsModel* source_;
    std::string filter_;  // upper-cased
};

}  // namespace tablo
