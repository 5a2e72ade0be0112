/*
 * Sorts text cells by the project collation over their CP1251 bytes and other values by Qt's
 * default order, and the filter matches text in any column with case ignored.
 */
#include "ui/models/CollatedSortProxy.h"

#include "platform/Collation.h"
#include "ui/QtText.h"

namespace tablo {

TCollatedSortProxy::TCollatedSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setFilterKeyColumn(-1);
    setSortRole(Qt::DisplayRole);
}

bool TCollatedSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(sortRole()), b = right.data(sortRole());
    if (a.typeId() != QMetaType::QString || b.typeId() != QMetaType::QString)
        return QSortFilterProxyModel::lessThan(left, right);
    const std::string x = ToCp1251(a.toString()), y = ToCp1251(b.toString());
    // A tie under CompareText falls back to byte order, so the sort stays strict and repeatable.
    const int k = CompareText(x, y);
    // Names equal to the collation keep a fixed order by their bytes.
    return k != 0 ? k < 0 : x < y;
}

}  // namespace tablo
