#pragma once
// The script tree for the script editor's tree view: the stop root as the one top row, its events below
// it, then boards, program blocks and texts. A row shows the element's Command and the plain text of its
// Text. The model follows the document (reset whenever the tree changed, the expanded flags kept in the
// elements). Dragging moves an element by the tree's move rules (one undoable step); elements travel on
// the clipboard and between windows as "CF_STR_NODE".
#include <QAbstractItemModel>

namespace tablo {

class TScriptDocument;
class TStrNode;

class TScriptTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The MIME type of a serialised element.
    static constexpr const char* kMimeType = "application/x-tablo-cf-str-node";

    explicit TScriptTreeModel(TScriptDocument& doc, QObject* parent = nullptr);

    QModelIndex IndexOf(const TStrNode* node) const;
    static TStrNode* NodeOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The element being dragged inside this tree (set by mimeData, cleared by a drop).
    TStrNode* Dragged() const { return dragged_; }
    // Moves element to a drop at (row, parent) as a drop in the view does; false when the rules refuse it.
    bool MoveTo(TStrNode& element, int row, const QModelIndex& parent);

private:
    TScriptDocument& doc_;
    mutable TStrNode* dragged_ = nullptr;
};

}  // namespace tablo
