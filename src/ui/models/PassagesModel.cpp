/*
 * Shows a route's two passages side by side and moves stops within a passage, by drag and drop or
 * by MoveStop. Each cell reads the route from the document on demand, and any document change
 * resets the whole grid. A drag carries only the passage and row as text. The drop side parses it
 * back, picks the target row and hands the move to the document as one undo step.
 */
#include "ui/models/PassagesModel.h"

#include <QColor>
#include <QFont>
#include <QMimeData>
#include <algorithm>

#include "routedata/BusStopDescription.h"
#include "ui/QtText.h"
#include "ui/documents/RouteDocument.h"

namespace tablo {
namespace {

QColor ColorOf(const TColor& c) { return QColor(c.r, c.g, c.b); }

}  // namespace

TPassagesModel::TPassagesModel(TRouteDocument& doc, const DeviceProfile& profile, QObject* parent)
    : QAbstractTableModel(parent), doc_(doc), profile_(profile) {
    connect(&doc_, &TRouteDocument::Changed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

bool TPassagesModel::HasStop(int p, int row) const {
    // Rows past a passage's last stop, including the extra empty row, fail this test, so every
    // caller treats them as blank.
    return p >= 0 && p < kPassages && row >= 0 && row < doc_.Route().StopCount(p);
}

int TPassagesModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // Passages of 5 and 3 stops give 6 rows: row 5 is empty in both columns, and rows 3 and 4 are
    // empty only in the backward column.
    return std::max(doc_.Route().StopCount(0), doc_.Route().StopCount(1)) + 1;
}

int TPassagesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kPassages; }

QVariant TPassagesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int p = index.column(), k = index.row();
    if (!HasStop(p, k)) {
        // Below the passage's last stop: empty and white.
        return role == Qt::BackgroundRole ? QVariant(QColor(Qt::white)) : QVariant();
    }
    const TRoute& route = doc_.Route();
    const TBusStop& stop = route.Stop(p, k);
    const TBusStopDescription* d = stop.DescriptionPtr().get();
    const bool noPoint = route.StopPoint(p, k) == kNoPoint;
    switch (role) {
        case Qt::DisplayRole: return FromCp1251(stop.Name());
        case Qt::FontRole: {
            QFont font;
            // Bold marks a key stop. Italic marks a stop with no description or with id kNoStopId,
            // the same cases the tooltip reports.
            font.setBold(d && d->key);
            font.setItalic(!d || d->id == kNoStopId);
            return font;
        }
        case Qt::BackgroundRole: return ColorOf(noPoint ? profile_.GridNoCoordBackColor : profile_.GridBackColor);
        case Qt::ForegroundRole: return ColorOf(noPoint ? profile_.GridNoCoordTextColor : profile_.GridTextColor);
        case Qt::ToolTipRole: {
            QStringList notes;
            if (!d || d->id == kNoStopId) notes << "остановки нет в базе данных остановок";
            if (noPoint) notes << "остановочный пункт не выбран";
            if (d && d->key) notes << "ключевая остановка";
            return notes.isEmpty() ? QVariant() : QVariant(notes.join("; "));
        }
        default: return {};
    }
}

QVariant TPassagesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) return section + 1;
    return section == 0 ? QString("Прямой") : QString("Обратный");
}

Qt::ItemFlags TPassagesModel::flags(const QModelIndex& index) const {
    // The area outside the cells accepts drops, so a stop can be dropped below the grid, which
    // moves it to the end.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (!locked_ && HasStop(index.column(), index.row())) f |= Qt::ItemIsDragEnabled;
    return f;
}

Qt::DropActions TPassagesModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList TPassagesModel::mimeTypes() const { return {kMimeType}; }

QMimeData* TPassagesModel::mimeData(const QModelIndexList& indexes) const {
    // Only the first selected cell travels, as "column row" in Latin-1: stop 4 of the backward
    // passage is "1 4".
    if (locked_ || indexes.isEmpty() || !HasStop(indexes.front().column(), indexes.front().row())) return nullptr;
    auto* data = new QMimeData;
    data->setData(kMimeType, QString("%1 %2").arg(indexes.front().column()).arg(indexes.front().row()).toLatin1());
    return data;
}

bool TPassagesModel::Dragged(const QMimeData* data, int& p, int& from) const {
    if (!data || !data->hasFormat(kMimeType)) return false;
    const QStringList parts = QString::fromLatin1(data->data(kMimeType)).split(' ');
    if (parts.size() != 2) return false;
    bool okP = false, okK = false;
    p = parts[0].toInt(&okP);
    from = parts[1].toInt(&okK);
    // The parsed stop is checked against the current route, so data naming a row the passage does
    // not have is rejected.
    return okP && okK && HasStop(p, from);
}

bool TPassagesModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int column,
                                     const QModelIndex& parent) const {
    int p = 0, from = 0;
    if (locked_ || !Dragged(data, p, from)) return false;
    // Only within the stop's own passage.
    return (parent.isValid() ? parent.column() : column) == p;
}

bool TPassagesModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    int p = 0, from = 0;
    // The result is not checked again, because canDropMimeData has just accepted the same data.
    Dragged(data, p, from);
    // Onto a cell: that place; between rows or below the grid: the row there (the end at most).
    const int to = parent.isValid() ? parent.row() : (row < 0 ? doc_.Route().StopCount(p) - 1 : row);
    MoveStop(p, from, to);
    // The move is made here; the view must not take the dragged row away as well.
    return false;
}

bool TPassagesModel::MoveStop(int p, int from, int to) {
    if (locked_ || !HasStop(p, from)) return false;
    // Clamping keeps any target inside the passage. A target that ends up at the stop's own place
    // pushes no undo step.
    to = std::clamp(to, 0, doc_.Route().StopCount(p) - 1);
    if (to == from) return false;
    return doc_.Edit("Переместить остановку", [&](TRoute& route) { route.MoveStop(p, from, to); });
}

}  // namespace tablo
