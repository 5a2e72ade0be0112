/*
 * Shows the stops document's database as a table with one row per database item. Any Changed
 * signal from the document resets the whole model. The filter proxy keeps the stops whose
 * upper-cased first name contains the filter text. It sorts the name column by source row and the
 * other columns by their displayed values.
 */
#include "ui/models/StopsModel.h"

#include <QFont>

#include "platform/Text.h"
#include "ui/QtText.h"
#include "ui/documents/StopsDocument.h"

namespace tablo {

TStopsModel::TStopsModel(TStopsDocument& doc, QObject* parent) : QAbstractTableModel(parent), doc_(doc) {
    // Any change may move, add or take away rows: the views read the list again.
    connect(&doc_, &TStopsDocument::Changed, this, [this] {
        // Nothing lies between begin and end: the data lives in the document, and the reset only
        // makes the views read it again.
        beginResetModel();
        endResetModel();
    });
}

const TBusStopDescriptionPtr* TStopsModel::StopAt(int row) const {
    // Rows outside 0 to Count - 1 give nullptr, which data and the proxy both check.
    if (row < 0 || row >= doc_.Db().Count()) return nullptr;
    return &doc_.Db().Items()[static_cast<size_t>(row)];
}

int TStopsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : doc_.Db().Count(); }

int TStopsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TStopsModel::data(const QModelIndex& index, int role) const {
    const TBusStopDescriptionPtr* stop = index.isValid() ? StopAt(index.row()) : nullptr;
    if (!stop) return {};
    const TBusStopDescription& s = **stop;
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                // The name and sound columns show the first entry of each field.
                case ColName: return FromCp1251(s.Name.Get(0));
                case ColPoints: return s.Coords.SetCount();
                case ColSound: return FromCp1251(s.SoundFile.Get(0));
                case ColKey: return s.key ? QString("да") : QString();
                default: return {};
            }
        case Qt::FontRole:
            if (s.key && index.column() == ColName) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::ToolTipRole:
            // The tooltip on the name shows the stop's id and its GUID text.
            if (index.column() == ColName) return QString("Код %1; %2").arg(s.id).arg(NativeText(s.GuidText()));
            return {};
        case Qt::TextAlignmentRole: return index.column() == ColPoints ? QVariant(Qt::AlignCenter) : QVariant();
        default: return {};
    }
}

QVariant TStopsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Other roles and the vertical header fall back to the base class, which numbers the rows.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case ColName: return QString("Название остановки");
        case ColPoints: return QString("Пунктов");
        case ColSound: return QString("Звуковой файл");
        case ColKey: return QString("Ключевая");
        default: return {};
    }
}

TStopsFilterProxy::TStopsFilterProxy(TStopsModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
    setSourceModel(source);
}

void TStopsFilterProxy::SetFilter(const std::string& text) {
    // The text is stored upper-cased, so a new text that differs only in case does not refilter.
    const std::string upper = UpperCase(text);
    if (upper == filter_) return;
    filter_ = upper;
    invalidateFilter();
}

bool TStopsFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // An empty filter accepts every row without reading the stop.
    if (filter_.empty()) return true;
    const TBusStopDescriptionPtr* stop = source_->StopAt(sourceRow);
    return stop && UpperCase((*stop)->Name.Get(0)).find(filter_) != std::string::npos;
}

bool TStopsFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // The database is kept in its names' collation order: the rows' order is the names' order.
    if (left.column() == TStopsModel::ColName) return left.row() < right.row();
    const QVariant a = left.data(), b = right.data();
    // Unequal values are compared. Values that cannot be ordered count as not less. Ties fall back
    // to the row, which keeps the order stable.
    if (a != b) return QVariant::compare(a, b) == QPartialOrdering::Less;
    return left.row() < right.row();
}

}  // namespace tablo
