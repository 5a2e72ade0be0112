/*
 * Holds a flash-disk check's findings as a flat four-column table, with a proxy over it that can
 * hide warnings. Reset swaps the whole list inside a model reset. data builds each cell from the
 * finding, and PlaceText turns a finding's group, route, direction and stop numbers into readable
 * text, using the disk that Reset kept.
 */
#include "ui/models/DiskFindingsModel.h"

#include <QBrush>
#include <QColor>
#include <utility>

#include "ui/Icons.h"
#include "ui/QtText.h"

namespace tablo {

// The disk pointer is kept, not copied, and PlaceText reads it on every repaint, so the disk must
// stay alive until the next Reset. A null disk is allowed and leaves only the numbered text.
void TDiskFindingsModel::Reset(std::vector<TDiskFinding> findings, const TFlashDisk* disk) {
    beginResetModel();
    findings_ = std::move(findings);
    disk_ = disk;
    endResetModel();
}

const TDiskFinding* TDiskFindingsModel::FindingAt(int row) const {
    return row >= 0 && row < static_cast<int>(findings_.size()) ? &findings_[static_cast<size_t>(row)] : nullptr;
}

int TDiskFindingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(findings_.size());
}

int TDiskFindingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString TDiskFindingsModel::PlaceText(const TDiskPlace& place) const {
    // Places are zero-based and shown from one: group 0, route 2 becomes "группа 1, маршрут 3".
    // The route's trimmed title replaces that text when the disk has one. A negative group or
    // route gives empty text.
    if (place.group < 0 || place.route < 0) return {};
    QString text = QString("группа %1, маршрут %2").arg(place.group + 1).arg(place.route + 1);
    const TDiskRoute* route = disk_ ? disk_->Route(place.group, place.route) : nullptr;
    if (route && !route->title.empty()) text = FromCp1251(route->title).trimmed();
    if (place.direction >= 0) text += QString(", %1").arg(place.direction == 0 ? "прямое" : "обратное");
    if (place.stop >= 0) {
        QString stop = QString("остановка %1").arg(place.stop + 1);
        // The stop's name is appended only when both the direction and the stop index fall inside
        // the route's lists; otherwise only its number shows.
        if (route && place.direction >= 0 && place.direction < static_cast<int>(route->directions.size())) {
            const auto& names = route->directions[static_cast<size_t>(place.direction)].stopNames;
            if (place.stop < static_cast<int>(names.size()))
                stop += " «" + FromCp1251(names[static_cast<size_t>(place.stop)]) + "»";
        }
        text += ", " + stop;
    }
    return text;
}

QVariant TDiskFindingsModel::data(const QModelIndex& index, int role) const {
    const TDiskFinding* f = index.isValid() ? FindingAt(index.row()) : nullptr;
    if (!f) return {};
    const bool error = f->level == TFindingLevel::Error;
    switch (role) {
        case Qt::DisplayRole:
        // The tooltip repeats the cell text, so a long message can be read in full.
        case Qt::ToolTipRole:
            switch (index.column()) {
                case ColFile: return FromUtf8(f->file);
                case ColWhat: return FromUtf8(f->what);
                case ColWhere: return FromUtf8(f->where);
                case ColStop: return PlaceText(f->place);
                default: return {};
            }
        case Qt::DecorationRole:
            if (index.column() == ColFile) return EditorIcon(error ? "dialog-error" : "dialog-warning");
            return {};
        case Qt::ForegroundRole:
            if (index.column() == ColWhat && error) return QBrush(QColor(0xE0, 0x50, 0x50));
            return {};
        case Qt::AccessibleDescriptionRole: return error ? "ошибка" : "предупреждение";
        default: return {};
    }
}

QVariant TDiskFindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case ColFile: return "Файл";
        case ColWhat: return "Что не так";
        case ColWhere: return "Где в файле";
        case ColStop: return "Маршрут и остановка";
        default: return {};
    }
}

TDiskFindingsFilter::TDiskFindingsFilter(TDiskFindingsModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
    setSourceModel(source);
}

void TDiskFindingsFilter::SetErrorsOnly(bool on) {
    if (errorsOnly_ == on) return;
    errorsOnly_ = on;
    invalidateFilter();
}

bool TDiskFindingsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // The table is flat, so the source parent is ignored and the row indexes the findings
    // directly. SetErrorsOnly reruns this test through invalidateFilter.
    const TDiskFinding* f = source_->FindingAt(sourceRow);
    return f && (!errorsOnly_ || f->level == TFindingLevel::Error);
}

}  // namespace tablo
