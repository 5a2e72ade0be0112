/*
 * Shows a project as a two-level tree, with groups at the top and their route entries below, and
 * turns renames and drags into undo commands on the project document. The model keeps no copy of
 * the project: every call reads the document. The document's paired about-to and done signals
 * drive Qt's begin and end calls, so views update row by row. Drags inside the tree carry (group,
 * entry) pairs, while files from outside are sorted into route and project files and passed on by
 * signal.
 */
#include "ui/models/ProjectModel.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "platform/Paths.h"
#include "ui/Icons.h"
#include "ui/QtText.h"
#include "ui/commands/ProjectCommands.h"
#include "ui/documents/ProjectDocument.h"

namespace tablo {

namespace {

// Files from a file manager: route files and project files, by extension.
struct TDroppedFiles {
    QStringList routes;
    QString project;
};

// Only local files count, and extensions are compared with case ignored. Every .bus file is kept
// but only the first .prj, so a drop names at most one project.
TDroppedFiles DroppedFiles(const QMimeData* data) {
    TDroppedFiles files;
    if (!data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString file = url.toLocalFile();
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (suffix == "bus")
            files.routes << file;
        else if (suffix == "prj" && files.project.isEmpty())
            files.project = file;
    }
    return files;
}

// The dragged nodes: (group, entry) pairs, entry -1 for a group.
QList<QPair<int, int>> DraggedNodes(const QMimeData* data) {
    QList<QPair<int, int>> nodes;
    QByteArray bytes = data->data(TProjectModel::kMimeType);
    QDataStream in(&bytes, QIODevice::ReadOnly);
    in >> nodes;
    return nodes;
}

}  // namespace

TProjectModel::TProjectModel(TProjectDocument& doc, QObject* parent)
    : QAbstractItemModel(parent),
      doc_(doc),
      groupIcon_(EditorIcon("folder")),
      routeIcon_(EditorIcon("text-x-generic")) {
    // Each begin call here is closed by the end call in the document's next matching signal, so
    // the document must emit these signals in pairs.
    connect(&doc_, &TProjectDocument::AboutToReset, this, [this] { beginResetModel(); });
    connect(&doc_, &TProjectDocument::Reset, this, [this] { endResetModel(); });
    connect(&doc_, &TProjectDocument::GroupAboutToBeInserted, this, [this](int g) { beginInsertRows({}, g, g); });
    connect(&doc_, &TProjectDocument::GroupInserted, this, [this] { endInsertRows(); });
    connect(&doc_, &TProjectDocument::GroupAboutToBeRemoved, this, [this](int g) { beginRemoveRows({}, g, g); });
    connect(&doc_, &TProjectDocument::GroupRemoved, this, [this] { endRemoveRows(); });
    connect(&doc_, &TProjectDocument::GroupRenamed, this, [this](int g) {
        const QModelIndex i = GroupIndex(g);
        emit dataChanged(i, i);
    });
    connect(&doc_, &TProjectDocument::GroupAboutToBeMoved, this, [this](int from, int to) {
        // Qt counts the destination before the move: moving down lands in front of row to + 1.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(&doc_, &TProjectDocument::GroupMoved, this, [this] { endMoveRows(); });
    connect(&doc_, &TProjectDocument::EntryAboutToBeInserted, this,
            [this](int g, int j) { beginInsertRows(GroupIndex(g), j, j); });
    connect(&doc_, &TProjectDocument::EntryInserted, this, [this] { endInsertRows(); });
    connect(&doc_, &TProjectDocument::EntryAboutToBeRemoved, this,
            [this](int g, int j) { beginRemoveRows(GroupIndex(g), j, j); });
    connect(&doc_, &TProjectDocument::EntryRemoved, this, [this] { endRemoveRows(); });
}

int TProjectModel::GroupOf(const QModelIndex& index) {
    if (!index.isValid()) return -1;
    // Groups carry internal id 0, and entries carry their group's row plus one: entry 2 of group 3
    // has id 4, which gives group 3 back.
    return IsGroup(index) ? index.row() : static_cast<int>(index.internalId()) - 1;
}

QModelIndex TProjectModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) return row < doc_.Project().GroupCount() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // Only groups have children, and a row past the group's count gives an invalid index.
    if (!IsGroup(parent) || row >= doc_.Project().Group(parent.row()).Count()) return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex TProjectModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || IsGroup(child)) return {};
    // An entry's parent is rebuilt from the group number in the entry's id, with id 0 like every
    // group index made by index().
    return createIndex(GroupOf(child), 0, quintptr(0));
}

int TProjectModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return doc_.Project().GroupCount();
    if (parent.column() != 0 || !IsGroup(parent)) return 0;
    return doc_.Project().Group(parent.row()).Count();
}

int TProjectModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TProjectModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const TProjectGroup& group = doc_.Project().Group(GroupOf(index));
    if (IsGroup(index)) {
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole: return FromCp1251(group.Name());
            case Qt::DecorationRole: return groupIcon_;
            default: return {};
        }
    }
    const TProjectItem& item = group.Item(index.row());
    switch (role) {
        case Qt::DisplayRole: return FromCp1251(item.Caption());
        case Qt::DecorationRole: return routeIcon_;
        case Qt::ToolTipRole: return NativeText(NativePath(item.Path()));
        default: return {};
    }
}

bool TProjectModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!IsGroup(index) || role != Qt::EditRole) return false;
    // The name is cut to kGroupNameLength bytes after conversion to CP1251. An unchanged name
    // pushes no command and reports no edit.
    const std::string name = ToCp1251(value.toString()).substr(0, kGroupNameLength);
    if (name == doc_.Project().Group(index.row()).Name()) return false;
    doc_.UndoStack()->push(new TRenameGroupCommand(doc_, index.row(), name));
    return true;
}

Qt::ItemFlags TProjectModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // Only groups can be renamed in place or take dropped entries. The invalid root index accepts
    // drops between groups.
    if (IsGroup(index)) f |= Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
    return f;
}

Qt::DropActions TProjectModel::supportedDropActions() const { return Qt::MoveAction | Qt::CopyAction; }

QStringList TProjectModel::mimeTypes() const { return {kMimeType, "text/uri-list"}; }

QMimeData* TProjectModel::mimeData(const QModelIndexList& indexes) const {
    QList<QPair<int, int>> nodes;
    // Every valid selected index is sent, so groups and entries can travel together.
    for (const QModelIndex& i : indexes)
        if (i.isValid()) nodes << qMakePair(GroupOf(i), EntryOf(i));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << nodes;
    auto* data = new QMimeData;
    data->setData(kMimeType, bytes);
    return data;
}

int TProjectModel::DropGroup(int row, const QModelIndex& parent) const {
    if (parent.isValid()) return GroupOf(parent);
    // Between groups: the group above the gap, or the first one.
    const int count = doc_.Project().GroupCount();
    if (count == 0) return -1;
    // With 4 groups, gap row 0 or a drop on empty space (row -1) gives group 0, row 3 gives group
    // 2, and row 9 is clamped to group 3. With no groups the drop is refused.
    return row <= 0 ? 0 : std::min(row - 1, count - 1);
}

bool TProjectModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                    const QModelIndex& parent) const {
    if (data->hasFormat(kMimeType)) {
        const auto nodes = DraggedNodes(data);
        if (nodes.isEmpty()) return false;
        // A mix of groups and entries counts as an entry drag; dropMimeData later leaves the group
        // nodes out.
        const bool groups = std::all_of(nodes.begin(), nodes.end(), [](const auto& n) { return n.second < 0; });
        // A group goes between groups; entries go onto a group (or a gap, meaning the group above it).
        if (groups) return nodes.size() == 1 && !parent.isValid() && row >= 0;
        return DropGroup(row, parent) >= 0;
    }
    const TDroppedFiles files = DroppedFiles(data);
    return !files.routes.isEmpty() || !files.project.isEmpty();
}

bool TProjectModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    if (data->hasFormat(kMimeType)) {
        const auto nodes = DraggedNodes(data);
        if (nodes.size() == 1 && nodes.front().second < 0) {
            const int from = nodes.front().first;
            // A gap row counts the groups before removal. With groups 0 to 4, dragging group 1 to
            // gap 4 gives to 3, which after the move sits just above the old group 4.
            const int to = std::clamp(row > from ? row - 1 : row, 0, doc_.Project().GroupCount() - 1);
            if (from != to) doc_.UndoStack()->push(new TMoveGroupCommand(doc_, from, to));
            // The view must not remove the dragged row itself: the document moved it.
            return false;
        }
        // Group pairs are left out. All dragged entries go to one command, so the whole drag is
        // one undo step.
        std::vector<std::pair<int, int>> entries;
        for (const auto& n : nodes)
            if (n.second >= 0) entries.emplace_back(n.first, n.second);
        auto* command = new TMoveEntriesCommand(doc_, std::move(entries), DropGroup(row, parent));
        doc_.UndoStack()->push(command);
        return false;
    }
    const TDroppedFiles files = DroppedFiles(data);
    // A dropped project file takes precedence, and any route files in the same drop are then
    // ignored. The owner opens the files through these signals.
    if (!files.project.isEmpty())
        emit ProjectFileDropped(files.project);
    else
        emit RouteFilesDropped(DropGroup(row, parent), files.routes);
    return true;
}

}  // namespace tablo
