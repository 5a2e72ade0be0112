/*
 * Presents a playlist as a list and turns each edit into an undo step holding the playlist before
 * and after. Change builds the new playlist on a copy. The command's redo and undo, or an owner's
 * Commit handler, put it in place through Replace, which resets the view and emits Changed.
 */
#include "ui/models/PlaylistModel.h"

#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>

#include "ui/QtText.h"

namespace tablo {

namespace {

class TPlaylistCommand : public QUndoCommand {
public:
    TPlaylistCommand(TPlaylistModel& model, const QString& text, TPlayList before, TPlayList after)
        : QUndoCommand(text), model_(&model), before_(std::move(before)), after_(std::move(after)) {}
    void redo() override {
        if (model_) model_->Replace(after_);
    }
    void undo() override {
        if (model_) model_->Replace(before_);
    }

private:
    // A QPointer, so a command still on the stack after the model is destroyed does nothing.
    QPointer<TPlaylistModel> model_;
    TPlayList before_, after_;
};

}  // namespace

TPlaylistModel::TPlaylistModel(TPlayList& playlist, QUndoStack& undo, QObject* parent)
    : QAbstractListModel(parent), playlist_(playlist), undo_(undo) {}

int TPlaylistModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : playlist_.Count(); }

QVariant TPlaylistModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= playlist_.Count()) return {};
    const TPlaylistItem& item = playlist_.Item(index.row());
    if (role == Qt::DisplayRole) return FromCp1251(item.Caption());
    if (role == Qt::ToolTipRole) return FromCp1251(item.StoredText());
    return {};
}

void TPlaylistModel::Change(const QString& text, const std::function<void(TPlayList&)>& change) {
    TPlayList after = playlist_;
    change(after);
    if (after == playlist_) return;
    if (Commit) {
        Commit(text, after);
        return;
    }
    // QUndoStack::push runs redo at once, so the push is what applies the edit; Change never
    // writes playlist_ itself.
    undo_.push(new TPlaylistCommand(*this, text, playlist_, std::move(after)));
}

void TPlaylistModel::Replace(const TPlayList& playlist) {
    beginResetModel();
    playlist_ = playlist;
    endResetModel();
    emit Changed();
}

}  // namespace tablo
