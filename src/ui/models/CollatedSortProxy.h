#pragma once
// Sorting for the editor's tables and lists (stops, sounds, fonts): names in the project's order
// (platform/Collation: case ignored, Ё beside Е, punctuation, digits, Latin, then Cyrillic), numbers by
// value, and a filter that finds a text anywhere in a row, case ignored.
#include <QSortFilterProxyModel>

namespace tablo {

class TCollatedSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TCollatedSortProxy(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

}  // namespace tablo
