/*
 * Maps the script document's tree onto a view. Each index carries its TStrNode pointer, and the
 * root is the only top-level row. The document's AboutToReplaceTree and TreeReplaced signals
 * bracket a model reset, so views never reach nodes of a replaced tree. A drag goes through three
 * steps: mimeData records the node, canDropMimeData accepts only while that record is set, and
 * dropMimeData hands it to MoveTo. MoveTo performs the move inside ChangeScript.
 */
#include "ui/models/ScriptTreeModel.h"

#include <QMimeData>

#include "scripts/BoardText.h"
#include "ui/QtText.h"
#include "ui/commands/ScriptCommands.h"
#include "ui/documents/ScriptDocument.h"

namespace tablo {

TScriptTreeModel::TScriptTreeModel(TScriptDocument& doc, QObject* parent) : QAbstractItemModel(parent), doc_(doc) {
    connect(&doc_, &TScriptDocument::AboutToReplaceTree, this, [this] {
        // The pending drag points into the old tree, which is about to be replaced, so it is
        // dropped first.
        dragged_ = nullptr;
        beginResetModel();
    });
    connect(&doc_, &TScriptDocument::TreeReplaced, this, [this] { endResetModel(); });
}

// Every index this model creates carries a node pointer, so a valid index always casts back to its
// element.
TStrNode* TScriptTreeModel::NodeOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<TStrNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TScriptTreeModel::IndexOf(const TStrNode* node) const {
    if (!node) return {};
    // The root is the single top-level row, so its row is always 0. Every other element uses its
    // position among its siblings.
    if (node->IsRoot()) return createIndex(0, 0, const_cast<TStrNode*>(node));
    return createIndex(node->Index(), 0, const_cast<TStrNode*>(node));
}

QModelIndex TScriptTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) return row == 0 ? createIndex(0, 0, &doc_.Tree().Root()) : QModelIndex();
    TStrNode* child = NodeOf(parent)->Child(row);
    // A row with no child gives an invalid index.
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex TScriptTreeModel::parent(const QModelIndex& child) const {
    const TStrNode* node = NodeOf(child);
    if (!node || node->IsRoot()) return {};
    return IndexOf(node->Parent());
}

int TScriptTreeModel::rowCount(const QModelIndex& parent) const {
    // The invisible top level holds exactly the root.
    if (!parent.isValid()) return 1;
    if (parent.column() != 0) return 0;
    return NodeOf(parent)->Count();
}

int TScriptTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TScriptTreeModel::data(const QModelIndex& index, int role) const {
    const TStrNode* node = NodeOf(index);
    if (!node) return {};
    switch (role) {
        case Qt::DisplayRole: {
            const std::string plain = PlainOfText(node->Text);
            // The row shows the Command, followed by the plain text of Text when that is not
            // empty. The tooltip shows the raw Text.
            return plain.empty() ? FromCp1251(node->Command) : FromCp1251(node->Command + " " + plain);
        }
        case Qt::ToolTipRole: return FromCp1251(node->Text);
        default: return {};
    }
}

Qt::ItemFlags TScriptTreeModel::flags(const QModelIndex& index) const {
    const TStrNode* node = NodeOf(index);
    if (!node) return Qt::NoItemFlags;
    // Every element accepts drops; MoveTo decides whether the move is allowed.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // The stop root and the boards stay where they are.
    if (!node->IsRoot() && !node->IsBoard()) f |= Qt::ItemIsDragEnabled;
    return f;
}

Qt::DropActions TScriptTreeModel::supportedDropActions() const { return Qt::MoveAction; }

QStringList TScriptTreeModel::mimeTypes() const { return {kMimeType, "text/plain"}; }

QMimeData* TScriptTreeModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    TStrNode* node = NodeOf(indexes.first());
    if (!node) return nullptr;
    // dragged_ is mutable because mimeData is const. It stays set until a drop or a tree reset.
    dragged_ = node;
    auto* data = new QMimeData;
    const std::string serialized = node->Serialize();
    // The custom type carries the serialised bytes unchanged, and the text copy serves plain-text
    // targets.
    data->setData(kMimeType, QByteArray(serialized.data(), static_cast<qsizetype>(serialized.size())));
    data->setText(FromCp1251(serialized));
    return data;
}

bool TScriptTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                       const QModelIndex& parent) const {
    // Data of the right format is refused unless a drag started in this model is pending, and the
    // drop needs a target element.
    return dragged_ && data->hasFormat(kMimeType) && NodeOf(parent);
}

bool TScriptTreeModel::MoveTo(TStrNode& element, int row, const QModelIndex& parent) {
    TStrNode* target = NodeOf(parent);
    if (!target) return false;
    // A text plays on a board: it never goes directly below the stop or an event.
    if (element.IsText() && (target->IsRoot() || target->IsEvent())) return false;
    bool moved = false;
    ChangeScript(doc_, "Переместить элемент", [&](TStrTree&) -> TStrNode* {
        // A drop onto the element itself (row < 0) or onto an empty element places the element
        // inside it. A row within range places it before that child, and a row past the end places
        // it after the last child. For a target with 3 children, row 3 places it after child 2.
        if (row < 0 || target->Count() == 0)
            moved = TStrNode::MoveInto(*target, element);
        else if (row < target->Count())
            moved = TStrNode::MoveBefore(*target->Child(row), element);
        else
            moved = TStrNode::MoveAfter(*target->Child(target->Count() - 1), element);
        return moved ? &element : nullptr;
    });
    return moved;
}

bool TScriptTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    TStrNode* element = dragged_;
    // The drag record is cleared before the move, so it is gone even when MoveTo refuses.
    dragged_ = nullptr;
    MoveTo(*element, row, parent);
    // The document moved the element; the view must not remove the dragged row itself.
    return false;
}

}  // namespace tablo
