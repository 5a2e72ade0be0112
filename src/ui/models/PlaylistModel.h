#pragma once
// A sound playlist as a list for the playlist editor panel: one row per item, shown by its caption. The
// model edits a playlist the owner keeps; every edit is one undo step on the owner's undo stack (the
// document the playlist belongs to), with the playlist before and after (a playlist is small).
#include <QAbstractListModel>
#include <functional>

#include "routedata/PlayList.h"

class QUndoStack;

namespace tablo {

class TPlaylistModel : public QAbstractListModel {
    Q_OBJECT
public:
    // playlist and undo outlive the model.
    TPlaylistModel(TPlayList& playlist, QUndoStack& undo, QObject* parent = nullptr);

    const TPlayList& Playlist() const { return playlist_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The edits, each one undo step named text: change gets a copy of the playlist to change.
    void Change(const QString& text, const std::function<void(TPlayList&)>& change);
    // Puts a playlist in place without an undo step (the commands' undo and redo).
    void Replace(const TPlayList& playlist);

    // When set, an edit is handed here (its name and the playlist after it) instead of being pushed as an
    // undo step of its own: an owner whose document keeps the playlist elsewhere (a route's stop) makes the
    // step and puts the result back with Replace.
    std::function<void(const QString& text, const TPlayList& after)> Commit;

signals:
    // The playlist changed (an edit, an undo or a redo).
    void Changed();

private:
    TPlayList& playlist_;
    QUndoStack& undo_;
};

}  // namespace tablo
