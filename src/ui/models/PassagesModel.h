#pragma once
// The two passages of a route as the route editor's grid: column 0 the forward passage ("Прямой"),
// column 1 the backward one ("Обратный"), row r the stop r of each, and always one empty row below the
// longer passage (where a new stop goes at the end). Key stops are bold, stops the stop database does not
// know italic, stops without a chosen point in the profile's colours for them. A stop is dragged within its
// passage to a new place (one undo step) unless the order is locked.
#include <QAbstractTableModel>

#include "core/DeviceProfile.h"

namespace tablo {

class TRouteDocument;

class TPassagesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr const char* kMimeType = "application/x-tablo-route-stop";

    TPassagesModel(TRouteDocument& doc, const DeviceProfile& profile, QObject* parent = nullptr);

    // Whether dragging stops is refused ("Зафиксировать порядок остановок").
    void SetOrderLocked(bool locked) { locked_ = locked; }
    bool OrderLocked() const { return locked_; }
    // Moves stop from of passage p to position to (one undo step); false when nothing moved.
    bool MoveStop(int p, int from, int to);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    bool HasStop(int p, int row) const;
    // The passage and stop a drag carries; false when the data is not one of this grid's stops.
    bool Dragged(const QMimeData* data, int& p, int& from) const;

    TRouteDocument& doc_;
    const DeviceProfile& profile_;
    bool locked_ = false;
};

}  // namespace tablo
