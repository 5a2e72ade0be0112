#pragma once
// The project as a tree for the project window: one top-level row per group and below it one row per
// route entry. It follows the document's signals, so no view is ever rebuilt by hand. Renaming a group in
// the view pushes the rename command; dragging entries onto another group moves them and dragging a
// group moves it among the groups (both undoable); route and project files dropped from a file manager
// are handed to the window.
#include <QAbstractItemModel>
#include <QIcon>
#include <QStringList>

namespace tablo {

class TProjectDocument;

class TProjectModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The MIME type of entries and groups dragged inside the tree.
    static constexpr const char* kMimeType = "application/x-tablo-project-nodes";

    explicit TProjectModel(TProjectDocument& doc, QObject* parent = nullptr);

    // The index of group g, or of its entry j when j >= 0.
    QModelIndex GroupIndex(int g) const { return index(g, 0); }
    QModelIndex EntryIndex(int g, int j) const { return index(j, 0, index(g, 0)); }
    // Whether an index is a group row; its group, and its entry (-1 for a group row).
    static bool IsGroup(const QModelIndex& index) { return index.isValid() && index.internalId() == 0; }
    static int GroupOf(const QModelIndex& index);
    static int EntryOf(const QModelIndex& index) { return IsGroup(index) ? -1 : index.row(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // Route files (".bus", native paths) dropped onto group g.
    void RouteFilesDropped(int g, const QStringList& files);
    // A project file (".prj") dropped onto the tree.
    void ProjectFileDropped(const QString& file);

private:
    // The group a drop at (row, parent) goes to.
    int DropGroup(int row, const QModelIndex& parent) const;

    TProjectDocument& doc_;
    QIcon groupIcon_, routeIcon_;
};

}  // namespace tablo
